#include <gtest/gtest.h>

#include "attr/narrative.h"
#include "attr/veto.h"
#include "cmd/testing.h"
#include "config/settings.h"

namespace cmd {
namespace {

using testing::prompt;
using testing::World;

const std::string cyan = "\033[36m", green = "\033[32m", yellow = "\033[33m", red = "\033[31m",
                  reset = "\033[0m";

class LookTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall", "A long hall.");
  std::shared_ptr<attr::Thing> yard = world.Location("the yard", "A muddy yard.");
  testing::Player ann = World::NewPlayer("Ann", hall);

  void SetUp() override { World::Link(hall, attr::North, yard); }
};

TEST_F(LookTest, ShowsNameDescriptionPlayersBeforeObjectsAndExits) {
  World::Place(World::Item("a lamp", {"LAMP"}), hall);
  auto bob = World::NewPlayer("Bob", hall);
  EXPECT_EQ(testing::Type(ann, "LOOK"),
            cyan + "The hall" + reset + "\nA long hall.\n\n" + green + "You see Bob here.\n" +
                yellow + "You see a lamp here.\n\n" + cyan +
                "The only exit you can see from here is north.\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(),
            reset + "\n" + yellow + "Ann starts looking around.\n" + std::string(prompt));
}

TEST_F(LookTest, AloneListsNothingAndCrowdHidesEveryone) {
  const std::string alone = cyan + "The hall" + reset + "\nA long hall.\n\n" + cyan +
                            "The only exit you can see from here is north.\n" + std::string(prompt);
  EXPECT_EQ(testing::Type(ann, "L"), alone);

  const auto crowd = config::Inventory.CrowdSize;
  config::Inventory.CrowdSize = 1;
  auto bob = World::NewPlayer("Bob", hall);
  EXPECT_EQ(testing::Type(ann, "LOOK"),
            cyan + "The hall" + reset + "\nA long hall.\n\n" + green + "You see a crowd here.\n\n" +
                cyan + "The only exit you can see from here is north.\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), "");  // observers in a crowd hear nothing
  config::Inventory.CrowdSize = crowd;
}

TEST_F(LookTest, MoveTellsBothSidesAndShowsTheNewLocation) {
  auto bob = World::NewPlayer("Bob", hall);
  auto cat = World::NewPlayer("Cat", yard);
  EXPECT_EQ(testing::Type(ann, "n"),
            cyan + "The yard" + reset + "\nA muddy yard.\n\n" + green + "You see Cat here.\n\n" +
                cyan + "The only exit you can see from here is south.\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(),
            reset + "\n" + yellow + "You see Ann go north.\n" + std::string(prompt));
  EXPECT_EQ(cat.out->Take(), reset + "\n" + yellow + "You see Ann enter.\n" + std::string(prompt));
  EXPECT_EQ(attr::FindLocate(ann.thing)->Where(), attr::FindInventory(yard));
}

// Each LOOK shows who and what is here now: the list kept with the location
// is made again when someone comes or goes or a Thing is dropped, and the
// actor is left out wherever they stand in it.
TEST_F(LookTest, ListFollowsEveryChangeAndLeavesOutEachActor) {
  auto bob = World::NewPlayer("Bob", hall);
  const auto look = [](std::string_view here) {
    return cyan + "The hall" + reset + "\nA long hall.\n\n" + std::string(here) + cyan +
           "The only exit you can see from here is north.\n" + std::string(prompt);
  };
  const auto see = [](const std::string& colour, std::string_view who) {
    return colour + "You see " + std::string(who) + " here.\n";
  };
  EXPECT_EQ(testing::Type(ann, "LOOK"), look(see(green, "Bob") + "\n"));
  EXPECT_EQ(testing::Type(bob, "LOOK"), look(see(green, "Ann") + "\n"));
  auto cat = World::NewPlayer("Cat", yard);
  testing::Type(cat, "S");
  EXPECT_EQ(testing::Type(bob, "LOOK"), look(see(green, "Ann") + see(green, "Cat") + "\n"));
  EXPECT_EQ(testing::Type(ann, "LOOK"), look(see(green, "Bob") + see(green, "Cat") + "\n"));
  EXPECT_EQ(testing::Type(cat, "LOOK"), look(see(green, "Ann") + see(green, "Bob") + "\n"));
  World::Place(World::Item("a lamp", {"LAMP"}), cat.thing);
  testing::Type(cat, "DROP LAMP");
  EXPECT_EQ(testing::Type(bob, "LOOK"),
            look(see(green, "Ann") + see(green, "Cat") + see(yellow, "a lamp") + "\n"));
  testing::Type(ann, "N");
  testing::Type(cat, "GET LAMP");
  EXPECT_EQ(testing::Type(bob, "LOOK"), look(see(green, "Cat") + "\n"));
  testing::Type(cat, "N");
  EXPECT_EQ(testing::Type(bob, "LOOK"), look(""));
}

TEST_F(LookTest, MoveRefusals) {
  auto door = World::Item(
      "a door", {"DOOR"},
      {attr::NewNarrative(), attr::NewVetoes({attr::NewVeto("NORTH", "The door is shut.")})});
  World::Place(door, hall);
  EXPECT_EQ(testing::Type(ann, "NORTH"), red + "The door is shut.\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "down"),
            red + "You can't go down from here!\n" + std::string(prompt));
  // The veto is for the word as typed: N is not NORTH.
  testing::Type(ann, "N");
  EXPECT_EQ(attr::FindLocate(ann.thing)->Where(), attr::FindInventory(yard));
}

TEST_F(LookTest, ExamineAnotherPlayerMakesThemTheParticipant) {
  auto bob = World::NewPlayer("Bob", hall);
  auto cat = World::NewPlayer("Cat", hall);
  EXPECT_EQ(testing::Type(ann, "EXAMINE bob"), reset + "You examine Bob.\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), reset + "\n" + yellow + "Ann studies you.\n" + std::string(prompt));
  EXPECT_EQ(cat.out->Take(), reset + "\n" + yellow + "Ann studies Bob.\n" + std::string(prompt));
}

TEST_F(LookTest, ExamineDescribesAndListsContents) {
  auto box =
      World::Item("a box", {"BOX"}, {attr::NewDescription("A wooden box."), attr::NewInventory()});
  World::Place(box, hall);
  World::Place(World::Item("a rock", {"ROCK"}), ann.thing);
  EXPECT_EQ(testing::Type(ann, "EXAM box"),
            reset + "You examine a box. A wooden box. It is empty.\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "EXAM rock"), reset + "You examine a rock.\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "EXAM ghost"),
            red + "You see no 'GHOST' to examine.\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "EXAMINE"),
            yellow + "You examine this and that, find nothing special.\n" + std::string(prompt));
}

TEST_F(LookTest, InventoryListsWhatIsCarried) {
  EXPECT_EQ(testing::Type(ann, "INV"),
            yellow + "You are not carrying anything.\n" + std::string(prompt));
  World::Place(World::Item("a rock", {"ROCK"}), ann.thing);
  World::Place(World::Item("", {"THING"}), ann.thing);
  EXPECT_EQ(testing::Type(ann, "INVENTORY"),
            reset + "You are currently carrying:\n  a rock\n  something\n" + std::string(prompt));
}

// An actor in no location (a new account's character) looks at nowhere:
// every default, no lock, no observers.
TEST_F(LookTest, NowhereShowsTheDefaults) {
  auto lost = World::NewPlayer("Lost", nullptr);
  EXPECT_EQ(testing::Type(lost, "LOOK"), cyan + "Somewhere" + reset + "\n\n\n" + cyan +
                                             "You can see no immediate exits from here.\n" +
                                             std::string(prompt));
  EXPECT_EQ(testing::Type(lost, "N"),
            yellow + "You can't see anywhere to go from here.\n" + std::string(prompt));
}

}  // namespace
}  // namespace cmd
