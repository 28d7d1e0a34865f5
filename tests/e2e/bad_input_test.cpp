// Hostile and broken clients: garbage, NUL bytes, invalid UTF-8, endless
// lines, floods of lines and connections dropped at every step. The server
// keeps serving everyone else, and loses no slot and no account.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view eh = "\033[31mEh?";
// Bob, in the game, still gets answers (after whatever he saw happen).
void stillServed(Terminal& bob) {
  bob.Send("look\n");
  EXPECT_TRUE(
      bob.ReadUntil(Screen("\033[36mThe Test Room\033[0m\nA bare room for tests.\n"), 5s) &&
      bob.ReadUntil(Screen("\033[36mYou can see no immediate exits from here.\n\033[35m>"), 5s))
      << testing::PrintToString(bob.Received());
  bob.Take();
}

TEST(BadInputTest, GarbageNulBytesAndInvalidUtf8AreAnsweredLikeAnyLine) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);

  using namespace std::string_literals;
  for (const auto& line : {"\0\0\0"s, "LO\0OK"s, "\xff\xfe\xc3("s, "\xc3"s, "\x80\x80 look"s,
                           "\x1b[2J\x1b[31m"s, "\xf4\x90\x80\x80"s, "\x7f\x7f"s}) {
    EXPECT_EQ(Answer(*alice, line), Reply({eh})) << testing::PrintToString(line);
  }
  // A command word that is fine followed by broken words.
  EXPECT_EQ(Answer(*alice, "say \xff\xfe\0x"s).find("\033[32mYou say: "), 0u);

  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string noise;
  for (int i = 0; i < 8 * 1024; ++i) noise += static_cast<char>(byte(random));
  ASSERT_TRUE(alice->Send(noise));
  // After the noise a fresh line is a command like any other.
  ASSERT_TRUE(alice->Send("\nwho\n"));
  EXPECT_TRUE(alice->ReadUntil(Screen("Bob\n\nThere is currently 1 other player.\n"), 10s));
  stillServed(*bob);
}

TEST(BadInputTest, InvalidUtf8InTheDialogue) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  // Byte 255 is telnet's IAC: sent doubled, it reaches the dialogue as one byte.
  for (const auto line : {"", "\xff\xff\xfe account ID", "password0001", "password0001"}) {
    Answer(*t, line);
  }
  const auto refused = Answer(*t, "Al\xc3\xa9\xff\xff");
  EXPECT_NE(refused.find("A character's name must only contain"), std::string::npos) << refused;
  EXPECT_NE(Answer(*t, "Alice").find("Would you like Alice to be male or female?"),
            std::string::npos);
  Answer(*t, "f", 2);
  EXPECT_EQ(Answer(*t, "1").find("\033[36mThe Test Room"), 0u);
  Answer(*t, "quit");
  ASSERT_TRUE(t->Send("0\n"));
  ASSERT_TRUE(t->ReadToEnd(5s));
  ASSERT_TRUE(server.Logged("[0] connection closed\n", 5s));
  EXPECT_TRUE(LogIn(server, "\xff\xff\xfe account ID"));
}

// The socket's receive buffer of one line lets a flood in at some tens of
// kilobytes a second, so the line here is long enough to fill the reader
// many times over, not ten megabytes.
TEST(BadInputTest, AnEndlessLineIsTooMuchAndTheConnectionGoesOn) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  const std::string flood(24 << 10, 'x');
  ASSERT_TRUE(alice->Send(flood));
  EXPECT_EQ(Answer(*alice, ""), "\033[31m\r\nYou type too much.\r\n\033[35m>");
  EXPECT_EQ(Answer(*alice, "look"), Reply({"\033[36mThe Test Room\033[0m", "A bare room for tests.",
                                           "", "\033[32mYou see Bob here.", "",
                                           "\033[36mYou can see no immediate exits from here."}));
  stillServed(*bob);
}

TEST(BadInputTest, HundredsOfLinesInOnePacketAreEachAnsweredInOrder) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);
  std::string lines, replies;
  for (int i = 0; i < 300; ++i) {
    lines += "examine x" + std::to_string(i) + "\n";
    replies += Reply({"\033[31mYou see no 'X" + std::to_string(i) + "' to examine."});
  }
  ASSERT_TRUE(alice->Send(lines));
  EXPECT_TRUE(alice->ReadUntil(replies, 10s));
  EXPECT_EQ(alice->Take(), replies);
}

// One connection for each place a client can vanish; none of them keeps a
// slot or an account.
TEST(BadInputTest, ConnectionsDroppedAtEveryStepLeaveNothingBehind) {
  Server server("Server.MaxPlayers: 2\nServer.MaxPerHost: 0\n");
  ASSERT_TRUE(server.Running());
  auto bob = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(bob);
  const std::vector<std::string> creation = {"", "account0003", "password0001", "password0001",
                                             "Carol"};
  const auto first = [&](int n) { return std::vector(creation.begin(), creation.begin() + n); };
  const struct {
    std::string name;
    std::vector<std::string> lines;
    std::string unfinished;
  } drops[] = {
      {"after connecting", {}, ""},
      {"while typing the ID", {}, "acc"},
      {"after the ID", {"account0002"}, ""},
      {"mid-password", {"account0002"}, "pass"},
      {"at the ID question", first(1), ""},
      {"at the password question", first(2), ""},
      {"at the confirmation", first(3), "pass"},
      {"at the name question", first(4), ""},
      {"at the gender question", first(5), ""},
      {"in the menu after creating",
       {"", "account0004", "password0001", "password0001", "Dave", "m"},
       ""},
      {"in the game", {"account0004", "password0001", "1"}, "loo"},
  };
  int closed = 0;
  for (const auto& d : drops) {
    auto t = Greeted(server);
    ASSERT_TRUE(t) << d.name;
    for (const auto& line : d.lines) Answer(*t, line, line == "m" ? 2 : 1);
    if (!d.unfinished.empty()) t->Send(d.unfinished);
    t->Close();
    EXPECT_TRUE(server.Logged("connection closed\n", ++closed, 5s)) << d.name;
    stillServed(*bob);
  }
  EXPECT_TRUE(server.Logged("connection dropped by remote client\n", closed, 1s));
  // Carol was never made; Dave was, and his account is free again.
  EXPECT_FALSE(std::filesystem::exists(server.PlayerFile("account0003")));
  EXPECT_TRUE(LogIn(server, "account0004"));
}

TEST(BadInputTest, AStormOfDroppedConnectionsLeaksNoSlotAndLosesNoPlayer) {
  Server server("Server.MaxPlayers: 4\nServer.MaxPerHost: 0\n");
  ASSERT_TRUE(server.Running());
  {
    auto alice = NewPlayer(server, "account0001", "Alice");
    ASSERT_TRUE(alice);
    Answer(*alice, "quit");
  }
  auto bob = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(bob);
  ASSERT_TRUE(server.Logged("connection closed\n", 1, 5s));

  // Eight connections at once, half of them beyond the slots, each dropped
  // at a different point.
  const std::string starts[] = {
      "", "account", "\n", "\nacc", "account0001\n", "account0001\npa", "\n\n", "\xff\n"};
  std::vector<std::unique_ptr<Terminal>> storm;
  for (const auto& start : starts) {
    storm.push_back(server.Connect());
    storm.back()->Send(start);
  }
  for (auto& t : storm) t->ReadUntil("\033[35m>", 100ms);
  storm.clear();
  EXPECT_TRUE(server.Logged("connection closed\n", 1 + 8, 5s));
  stillServed(*bob);

  auto alice = LogIn(server, "account0001");
  ASSERT_TRUE(alice);
  EXPECT_EQ(Answer(*alice, "1").find("\033[36mThe Test Room"), 0u);
  EXPECT_TRUE(NewPlayer(server, "account0003", "Carol"));
  EXPECT_TRUE(NewPlayer(server, "account0005", "Erin"));
}

}  // namespace
}  // namespace e2e
