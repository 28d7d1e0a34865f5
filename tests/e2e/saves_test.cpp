// Player files across a crash and a disk that refuses writes: a thing that
// passes from one player to another is in exactly one file after kill -9,
// and a save that fails never takes away what a player carries.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/crypto.h"
#include "recordjar/decode.h"
#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A hall where a token is copied for whoever picks it up, and a chest.
constexpr std::string_view world =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "      Ref: HALL\n"
    "     Name: The Hall\n"
    "    Exits:\n"
    "    Start:\n"
    "Inventory: TOKEN CHEST\n"
    "\n"
    "A plain hall.\n"
    "%%\n"
    "  Ref: TOKEN\n"
    " Name: a brass token\n"
    "Alias: TOKEN\n"
    "Reset: AFTER→1H SPAWN\n"
    "\n"
    "A brass token.\n"
    "%%\n"
    "      Ref: CHEST\n"
    "     Name: an oak chest\n"
    "    Alias: CHEST\n"
    "Inventory:\n"
    "  Narrative:\n"
    "\n"
    "A heavy oak chest.\n";

// How many brass tokens the player file of `account` holds.
int tokens(const Server& server, std::string_view account) {
  int n = 0;
  for (const auto& r : server.PlayerRecords(account)) {
    if (auto it = r.find("NAME");
        it != r.end() && recordjar::decode::String(it->second) == "a brass token")
      ++n;
  }
  return n;
}

// Takes what `t` has been sent until it has been quiet for a moment, so that
// the next Answer reads the reply to its own line.
void settle(Terminal& t) {
  t.ReadUntil("\x01", 300ms);
  t.Take();
}

// Ends the process at once and starts it again on the same files.
void crashAndRestart(Server& server) {
  server.Signal(SIGKILL);
  server.Exited(5s);
  ASSERT_TRUE(server.Restart());
}

// Alice picks up the token and saves; then the lines run, Alice's and Bob's
// in turn, and the process is killed: the token is in exactly one file.
TEST(CrashTest, AThingPassedOnIsInExactlyOneFileAfterAKill) {
  const struct {
    const char* what;
    std::vector<std::string> alice, bob;
  } cases[] = {
      {"given, the receiver saves", {"give token to bob"}, {"save"}},
      {"given, the giver saves", {"give token to bob", "save"}, {}},
      {"given, nobody saves", {"give token to bob"}, {"inventory"}},
      {"dropped, picked up and saved", {"drop token"}, {"get token", "save"}},
      {"put in a chest, taken out and saved",
       {"put token in chest"},
       {"take token out of chest", "save"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server server("", world);
    ASSERT_TRUE(server.Running());
    auto [alice, bob] = AliceAndBob(server);
    ASSERT_TRUE(alice && bob);
    EXPECT_NE(Answer(*alice, "get token").find("You get a brass token."), std::string::npos);
    Answer(*alice, "save");
    ASSERT_EQ(tokens(server, "account0001"), 1);
    for (const auto& line : c.alice) Answer(*alice, line);
    settle(*bob);
    for (const auto& line : c.bob) Answer(*bob, line);
    crashAndRestart(server);
    EXPECT_EQ(tokens(server, "account0001") + tokens(server, "account0002"), 1)
        << "alice " << tokens(server, "account0001") << ", bob " << tokens(server, "account0002");
  }
}

// A token changes hands between Bob's session and Alice as that session
// hangs up, while a new login of Bob is checking its password (some tens
// of milliseconds): the new Bob holds the token exactly when the old one
// had it last. The two are timed against each other: a login too early for
// the old session to have ended is refused, and the round tried again.
TEST(LoginRaceTest, ALoginGetsWhatTheEndingSessionSaved) {
  const struct {
    const char* what;
    bool toBob;  // Alice gives the token to Bob, else Bob to Alice
  } cases[] = {{"given away as the session ends", false}, {"received as the session ends", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server server("", world);
    ASSERT_TRUE(server.Running());
    auto [alice, bob] = AliceAndBob(server);
    ASSERT_TRUE(alice && bob);
    Answer(*(c.toBob ? alice : bob), "get token");
    Answer(*(c.toBob ? alice : bob), "save");
    int raced = 0;
    const auto end = std::chrono::steady_clock::now() + 60s;
    for (int round = 0; raced < 5 && round < 40 && std::chrono::steady_clock::now() < end;
         ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      settle(*alice);
      settle(*bob);
      auto next = Greeted(server);
      ASSERT_TRUE(next);
      Answer(*next, "account0002");
      next->Send(std::string(playerPassword) + "\n");
      std::this_thread::sleep_for(5ms);  // the password's line is read first
      if (c.toBob) {
        alice->Send("give token to bob\n");
        ASSERT_TRUE(bob->ReadUntil("Alice gives you a brass token.", 5s)) << bob->Take();
      } else {
        bob->Send("give token to alice\n");
        ASSERT_TRUE(alice->ReadUntil("Bob gives you a brass token.", 5s)) << alice->Take();
      }
      bob->Close();
      next->ReadUntil(std::string(prompt), 5s);
      const auto reply = next->Take();
      if (reply.find("Select an option:") != std::string::npos) {
        ++raced;
      } else {
        ASSERT_NE(reply.find("Acount is already logged in."), std::string::npos) << reply;
        next.reset();
        for (int tries = 0; !next && tries < 50; ++tries) {
          std::this_thread::sleep_for(20ms);
          auto t = Greeted(server);
          ASSERT_TRUE(t);
          Answer(*t, "account0002");
          if (Answer(*t, playerPassword).find("Select an option:") != std::string::npos)
            next = std::move(t);
        }
        ASSERT_TRUE(next) << "Bob's old session never ended";
      }
      Answer(*next, "1");
      const auto carried = Answer(*next, "inventory");
      Answer(*next, "save");
      const bool holds = carried.find("a brass token") != std::string::npos;
      EXPECT_EQ(holds, c.toBob) << carried;
      if (holds != c.toBob) break;
      bob = std::move(next);
      // Back to where the round started.
      settle(*alice);
      Answer(*(c.toBob ? bob : alice), c.toBob ? "give token to alice" : "give token to bob");
    }
    EXPECT_EQ(tokens(server, "account0001") + tokens(server, "account0002"), 1)
        << "alice " << tokens(server, "account0001") << ", bob " << tokens(server, "account0002");
    // A machine too slow to land a login inside the window cannot show the
    // race either way: that is no fault of the server's.
    if (raced == 0) GTEST_SKIP() << "no login came in while the old session ended";
  }
}

// Makes every save fail by putting a plain file where players/ stands
// (root writes through permissions, not through this); Restore undoes it.
class BrokenDisk {
 public:
  explicit BrokenDisk(const Server& server) : players(server.Dir() / "players") {
    fs::rename(players, away());
    std::ofstream(players) << "not a directory";
  }
  void Restore() {
    if (!fs::is_regular_file(players)) return;
    fs::remove(players);
    fs::rename(away(), players);
  }
  ~BrokenDisk() { Restore(); }
  BrokenDisk(const BrokenDisk&) = delete;
  BrokenDisk& operator=(const BrokenDisk&) = delete;

 private:
  fs::path away() const { return players.string() + ".away"; }
  fs::path players;
};

const std::string oops = "\033[31mOops! There was an error saving. Please notify admin.";

TEST(FailedSaveTest, QuitKeepsThePlayerInTheGameUntilTheSaveSucceeds) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  Answer(*alice, "get token");
  BrokenDisk disk(server);

  const auto quit = Answer(*alice, "quit");
  EXPECT_NE(quit.find(Screen(oops)), std::string::npos) << quit;
  EXPECT_NE(quit.find("You stay in the world"), std::string::npos) << quit;
  EXPECT_EQ(quit.find("You leave this world behind."), std::string::npos) << quit;
  settle(*bob);
  EXPECT_EQ(Answer(*bob, "who"), Reply({"Alice", "", "There is currently 1 other player."}));
  settle(*alice);
  EXPECT_NE(Answer(*alice, "inventory").find("a brass token"), std::string::npos);
  // A thing that cannot be saved as gone stays where it is.
  const auto drop = Answer(*alice, "drop token");
  EXPECT_NE(drop.find(Screen(oops)), std::string::npos) << drop;
  EXPECT_NE(Answer(*alice, "inventory").find("a brass token"), std::string::npos);

  disk.Restore();
  const auto left = Answer(*alice, "quit");
  EXPECT_NE(left.find("You have been saved."), std::string::npos) << left;
  EXPECT_NE(left.find("You leave this world behind."), std::string::npos) << left;
  EXPECT_EQ(tokens(server, "account0001"), 1);
}

// A connection dropped while saves fail: the character is kept and saved
// as soon as the disk takes it; a login meanwhile gets the kept character.
TEST(FailedSaveTest, ADroppedConnectionIsSavedOnceTheDiskIsBack) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);
  Answer(*alice, "get token");
  const auto hash = frontend::AccountHash("account0001");
  std::unique_ptr<Terminal> back;
  {
    BrokenDisk disk(server);
    alice.reset();  // the connection drops
    ASSERT_TRUE(
        server.Logged("Character kept unsaved: Alice (" + hash + ".ykd); saving again in 1s", 5s))
        << server.Log();
    ASSERT_TRUE(server.Logged("saving again in 2s", 5s)) << server.Log();
    back = LogIn(server, "account0001");
    ASSERT_TRUE(back);
    Answer(*back, "1");
    EXPECT_NE(Answer(*back, "inventory").find("a brass token"), std::string::npos);
  }
  ASSERT_TRUE(server.Logged("Kept character saved: Alice (" + hash + ".ykd)", 10s)) << server.Log();
  EXPECT_EQ(tokens(server, "account0001"), 1);
}

TEST(FailedSaveTest, TheShutdownNamesTheCharactersNeverSaved) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  BrokenDisk disk(server);
  alice.reset();
  ASSERT_TRUE(server.Logged("Character kept unsaved: Alice", 5s)) << server.Log();
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Exited(12s), 0) << server.Log();
  EXPECT_NE(server.Log().find("Shutdown: characters never saved: Alice, Bob"), std::string::npos)
      << server.Log();
}

// A hand-over whose save fails: the next process gets the character from
// the old one and saves it once the disk takes it; while one is kept
// unsaved, a reboot is refused, as the next process could not have it.
TEST(FailedSaveTest, AHandOverCarriesTheUnsavedCharacterAcross) {
  Server server("Debug.AllowReboot: true\n", world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  Answer(*alice, "get token");
  const auto hash = frontend::AccountHash("account0001");
  BrokenDisk disk(server);
  server.Signal(SIGHUP);
  ASSERT_TRUE(alice->ReadUntil("The world has been rebooted.\r\n", 15s)) << server.Log();
  alice->ReadUntil(std::string(prompt), 5s);
  alice->Take();
  EXPECT_TRUE(server.Logged("Server started, logging using UTC timezone.", 2, 1s));
  EXPECT_TRUE(server.Logged("Character kept unsaved: Alice (" + hash + ".ykd)", 5s))
      << server.Log();
  EXPECT_NE(Answer(*alice, "inventory").find("a brass token"), std::string::npos);

  // Both files are kept in this process's memory only.
  server.Signal(SIGHUP);
  EXPECT_TRUE(server.Logged("SIGHUP: cannot reboot: characters not saved yet: Alice, Bob", 5s))
      << server.Log();

  disk.Restore();
  EXPECT_TRUE(server.Logged("Kept character saved: Alice (" + hash + ".ykd)", 10s)) << server.Log();
  EXPECT_EQ(tokens(server, "account0001"), 1);
}

}  // namespace
}  // namespace e2e
