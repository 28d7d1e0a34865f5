// Two players in a small world: looking, walking, carrying, talking,
// leaving and coming back, and what the player file holds afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A hall with a bag and a coin that the world keeps, north of it a study
// with a pouch and a gem that hand out copies of themselves.
constexpr std::string_view world =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "      Ref: HALL\n"
    "     Name: The Hall\n"
    "    Exits: N→STUDY\n"
    "    Start:\n"
    "Inventory: BAG COIN\n"
    "\n"
    "A plain hall.\n"
    "%%\n"
    "      Ref: STUDY\n"
    "     Name: The Study\n"
    "    Exits: S→HALL\n"
    "Inventory: POUCH GEM\n"
    "\n"
    "A quiet study.\n"
    "%%\n"
    "      Ref: BAG\n"
    "     Name: a leather bag\n"
    "    Alias: BAG\n"
    "Inventory:\n"
    "    Reset: AFTER→1S\n"
    "\n"
    "A worn leather bag.\n"
    "%%\n"
    "  Ref: COIN\n"
    " Name: a gold coin\n"
    "Alias: COIN\n"
    "Reset: AFTER→1S\n"
    "\n"
    "A heavy gold coin.\n"
    "%%\n"
    "      Ref: POUCH\n"
    "     Name: a silk pouch\n"
    "    Alias: POUCH\n"
    "Inventory:\n"
    "    Reset: SPAWN\n"
    "\n"
    "A small silk pouch.\n"
    "%%\n"
    "  Ref: GEM\n"
    " Name: a red gem\n"
    "Alias: GEM\n"
    "Reset: SPAWN\n"
    "\n"
    "A red gem.\n";

constexpr std::string_view info = "\033[33m", good = "\033[32m";

std::string infoLine(std::string_view text) { return std::string(info) + std::string(text); }
std::string goodLine(std::string_view text) { return std::string(good) + std::string(text); }

const std::string hallExits = "\033[36mThe only exit you can see from here is north.";
const std::string studyExits = "\033[36mThe only exit you can see from here is south.";
const std::string saved = "\033[32mYou have been saved.\n";
const std::string left = "\033[32mYou leave this world behind.\n";

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Reads until `want` has arrived; returns all that did.
std::string await(Terminal& t, std::string_view want) {
  t.ReadUntil(want, 5s);
  return t.Take();
}

TEST(SessionTest, TwoPlayersLookWalkCarryTalkAndComeBack) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);

  EXPECT_EQ(Answer(*alice, "LOOK"),
            Reply({"\033[36mThe Hall\033[0m", "A plain hall.", "", "\033[32mYou see Bob here.",
                   "\033[33mYou see a leather bag here.", "\033[33mYou see a gold coin here.", "",
                   hallExits}));
  EXPECT_EQ(await(*bob, "around."), Seen({infoLine("Alice starts looking around.")}));

  // Bob walks north: Alice sees him go, then he sees her arrive.
  EXPECT_EQ(Answer(*bob, "n"), Reply({"\033[36mThe Study\033[0m", "A quiet study.", "",
                                      "\033[33mYou see a red gem here.",
                                      "\033[33mYou see a silk pouch here.", "", studyExits}));
  EXPECT_EQ(await(*alice, "north."), Seen({infoLine("You see Bob go north.")}));
  Answer(*alice, "north");
  EXPECT_EQ(await(*bob, "enter."), Seen({infoLine("You see Alice enter.")}));

  // Alice goes back south; Bob talking to no one is heard next door.
  Answer(*alice, "SOUTH");
  EXPECT_EQ(await(*bob, "south."), Seen({infoLine("You see Alice go south.")}));
  EXPECT_EQ(Answer(*bob, "say anyone there?"), Reply({infoLine("Talking to yourself again?")}));
  EXPECT_EQ(await(*alice, "nearby."), Seen({infoLine("You hear talking nearby.")}));
  Answer(*bob, "s");
  EXPECT_EQ(await(*alice, "enter."), Seen({infoLine("You see Bob enter.")}));
  EXPECT_EQ(Answer(*bob, "\" Hello, the Hall"), Reply({goodLine("You say: Hello, the Hall")}));
  EXPECT_EQ(await(*alice, "Hall"), Seen({infoLine("Bob says: Hello, the Hall")}));

  // Carrying.
  EXPECT_EQ(Answer(*alice, "get the bag"), Reply({goodLine("You get a leather bag.")}));
  EXPECT_EQ(await(*bob, "bag."), Seen({infoLine("You see Alice get a leather bag.")}));
  EXPECT_EQ(Answer(*alice, "inv"), Reply({"You are currently carrying:", "  a leather bag"}));
  EXPECT_EQ(await(*bob, "gear."), Seen({infoLine("You see Alice check over their gear.")}));
  EXPECT_EQ(Answer(*alice, "drop bag"), Reply({goodLine("You drop a leather bag.")}));
  EXPECT_EQ(await(*bob, "bag."), Seen({infoLine("Alice drops a leather bag.")}));
  EXPECT_EQ(Answer(*alice, "drop bag"), Reply({"\033[31mYou don't have anything to drop."}));

  EXPECT_EQ(Answer(*alice, "who"), Reply({"Bob", "", "There is currently 1 other player."}));
  EXPECT_EQ(await(*bob, "moment."), Seen({infoLine("You see Alice concentrate for a moment.")}));

  // Alice leaves to the menu and comes back.
  EXPECT_EQ(Answer(*alice, "quit"), Screen(saved + left) + Reply({menu}));
  EXPECT_EQ(await(*bob, "gone."),
            Seen({infoLine("Alice gives a strangled cry of 'Bye Bye', slowly fades away and is "
                           "gone.")}));
  EXPECT_EQ(Answer(*bob, "who"), Reply({infoLine("You are all alone in this world.")}));
  const auto back = Answer(*alice, "1");
  EXPECT_NE(back.find("You see Bob here."), std::string::npos) << back;
  EXPECT_EQ(await(*bob, "coughing"),
            Seen({goodLine("There is a cloud of smoke from which Alice emerges coughing and "
                           "spluttering.")}));
  EXPECT_EQ(Answer(*bob, "who"), Reply({"Alice", "", "There is currently 1 other player."}));
}

// World objects never leave with a player: they are junked back and come
// back where the world keeps them; the file holds none of them.
TEST(SessionTest, QuittingGivesBackWorldObjectsAndTheyReturn) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  Answer(*alice, "get bag");
  Answer(*alice, "get coin");
  bob->ReadUntil("coin.", 5s);
  bob->Take();

  EXPECT_EQ(Answer(*alice, "quit"), Screen(infoLine("You junk a leather bag.\n") +
                                           infoLine("You junk a gold coin.\n") + saved + left) +
                                        Reply({menu}));
  const auto jar = server.PlayerRecords("account0001");
  ASSERT_EQ(jar.size(), 2u);
  EXPECT_EQ(jar[1].at("NAME"), "Alice");
  ASSERT_TRUE(jar[1].count("INVENTORY"));
  EXPECT_EQ(trimmed(jar[1].at("INVENTORY")), "");

  // About a second later each is back, noticed by Bob, who still stands there.
  // In either order.
  for (const auto name : {"a leather bag", "a gold coin"}) {
    EXPECT_TRUE(bob->ReadUntil(
        Seen({infoLine("You notice " + std::string(name) + " that you didn't see before.")}), 5s))
        << testing::PrintToString(bob->Received());
  }
  bob->Take();
  const auto look = Answer(*bob, "look");
  EXPECT_NE(look.find(Screen("\033[33mYou see a leather bag here.\n")), std::string::npos) << look;
  EXPECT_NE(look.find(Screen("\033[33mYou see a gold coin here.\n")), std::string::npos) << look;
}

// Copies handed out by spawning objects are the player's own: a pouch with
// a gem in it is saved, and comes back at the next login.
TEST(SessionTest, CollectableThingsAreSavedWithTheirContents) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);
  Answer(*alice, "n");
  EXPECT_EQ(Answer(*alice, "get pouch"), Reply({goodLine("You get a silk pouch.")}));
  EXPECT_EQ(Answer(*alice, "get gem"), Reply({goodLine("You get a red gem.")}));
  EXPECT_EQ(Answer(*alice, "put gem pouch"),
            Reply({goodLine("You put a red gem into a silk pouch.")}));
  EXPECT_EQ(Answer(*alice, "quit"), Screen(saved + left) + Reply({menu}));

  const auto jar = server.PlayerRecords("account0001");
  ASSERT_EQ(jar.size(), 4u);
  EXPECT_EQ(jar[1].at("NAME"), "Alice");
  EXPECT_EQ(jar[2].at("NAME"), "a silk pouch");
  EXPECT_EQ(jar[3].at("NAME"), "a red gem");
  EXPECT_EQ(trimmed(jar[1].at("INVENTORY")), trimmed(jar[2].at("REF")));
  EXPECT_EQ(trimmed(jar[2].at("INVENTORY")), trimmed(jar[3].at("REF")));
  EXPECT_EQ(trimmed(jar[3].count("INVENTORY") ? jar[3].at("INVENTORY") : ""), "");

  ASSERT_TRUE(alice->Send("0\n"));
  ASSERT_TRUE(alice->ReadToEnd(5s));
  ASSERT_TRUE(server.Logged("[0] connection closed\n", 5s));
  auto again = LogIn(server, "account0001");
  ASSERT_TRUE(again);
  Answer(*again, "1");
  EXPECT_EQ(Answer(*again, "inventory"), Reply({"You are currently carrying:", "  a silk pouch"}));
  EXPECT_EQ(Answer(*again, "take gem pouch"),
            Reply({goodLine("You take a red gem from a silk pouch.")}));
}

TEST(SessionTest, APlayerWhoseConnectionDropsLeavesTheWorld) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  EXPECT_EQ(Answer(*alice, "who"), Reply({"Bob", "", "There is currently 1 other player."}));
  Answer(*bob, "get coin");
  alice->ReadUntil("coin.", 5s);
  alice->Take();
  bob->Close();
  EXPECT_TRUE(alice->ReadUntil("gone.", 2s)) << alice->Received();
  alice->Take();
  EXPECT_EQ(Answer(*alice, "who"), Reply({infoLine("You are all alone in this world.")}));
  // Bob's coin went back to the hall, and Bob can log in again.
  EXPECT_TRUE(alice->ReadUntil("You notice a gold coin", 3s)) << alice->Received();
  ASSERT_TRUE(server.Logged("[1] connection closed\n", 2s));
  auto again = LogIn(server, "account0002");
  ASSERT_TRUE(again);
}

}  // namespace
}  // namespace e2e
