// The hints of Commands.Hints, word for word: where a thing not found lies
// in a container in reach, and the pointer to HELP after the first "Eh?" of
// a session; without the setting the plain refusals alone.
#include <gtest/gtest.h>

#include "attr/door.h"
#include "attr/narrative.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "config/testing.h"

namespace cmd {
namespace {

using testing::red;
using testing::World;
using testing::yellow;

class HintsTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> bakehouse = world.Location("the bakehouse");
  testing::Player ann = World::NewPlayer("Ann", bakehouse);
  testing::Player bob = World::NewPlayer("Bob", bakehouse);
  std::shared_ptr<attr::Thing> basket =
      World::Item("a basket of buns", {"BASKET"}, {attr::NewInventory(), attr::NewNarrative()});

  void SetUp() override {
    config::Commands.Hints = true;
    World::Place(basket, bakehouse);
    World::Place(World::Item("a saffron bun", {"BUN"}), basket);
    auto bag = World::Item("an old bag", {"BAG"}, {attr::NewInventory()});
    World::Place(bag, ann.thing);
    World::Place(World::Item("some rope", {"ROPE"}), bag);
    World::Place(World::Item("a knife", {"KNIFE"}), bob.thing);
  }
  void TearDown() override { config::testing::ResetSettings(); }
};

std::string twoLines(std::string_view bad, std::string_view info) {
  return red + std::string(bad) + "\n" + yellow + std::string(info) + "\n" +
         std::string(testing::prompt);
}

TEST_F(HintsTest, ANameNotFoundThatAContainerInReachHoldsSaysWhereItIs) {
  const struct {
    std::string_view line;
    std::string want;
  } cases[] = {
      {"GET BUN",
       twoLines("You see no 'BUN' to get.", "The saffron bun is in the basket of buns.")},
      {"examine bun",
       twoLines("You see no 'BUN' to examine.", "The saffron bun is in the basket of buns.")},
      {"DROP ROPE", twoLines("You have no 'ROPE' to drop.", "The rope is in the old bag.")},
      {"GET KNIFE",
       testing::Says(red, "You see no 'KNIFE' to get.")},  // another player's is not in reach
      {"GET CAKE", testing::Says(red, "You see no 'CAKE' to get.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want);
  }
  config::Commands.Hints = false;
  EXPECT_EQ(testing::Type(ann, "GET BUN"), testing::Says(red, "You see no 'BUN' to get."));
}

TEST_F(HintsTest, AClosedContainerGivesNoHint) {
  auto chest = World::Item(
      "a chest", {"CHEST"},
      {attr::NewInventory(), attr::NewDoor(attr::North, false, std::chrono::minutes(1), {})});
  World::Place(chest, bakehouse);
  World::Place(World::Item("a coin", {"COIN"}), chest);
  EXPECT_EQ(testing::Type(ann, "GET COIN"), testing::Says(red, "You see no 'COIN' to get."));
}

TEST_F(HintsTest, TheFirstEhOfASessionPointsToHelp) {
  EXPECT_EQ(testing::Type(ann, "XYZZY"), twoLines("Eh?", "Type HELP for the list of commands."));
  EXPECT_EQ(testing::Type(ann, "XYZZY"), testing::Says(red, "Eh?"));
  EXPECT_EQ(testing::Type(ann, "the a an"), testing::Says(red, "Eh?"));
  EXPECT_EQ(testing::Type(bob, "the"), twoLines("Eh?", "Type HELP for the list of commands."))
      << "each player's session has its own";
  config::Commands.Hints = false;
  auto cat = World::NewPlayer("Cat", bakehouse);
  EXPECT_EQ(testing::Type(cat, "XYZZY"), testing::Says(red, "Eh?"));
}

}  // namespace
}  // namespace cmd
