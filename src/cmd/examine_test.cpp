#include <gtest/gtest.h>

#include "cmd/testing.h"
#include "config/settings.h"

namespace cmd {
namespace {

using testing::Heard;
using testing::prompt;
using testing::reset;
using testing::World;

class ExamineTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  testing::Player ann = World::NewPlayer("Ann", hall);
};

TEST_F(ExamineTest, TheLocationComesBeforeWhatIsCarried) {
  World::Place(World::Item("a carried coin", {"COIN"}), ann.thing);
  World::Place(World::Item("a dusty coin", {"COIN"}), hall);
  EXPECT_EQ(testing::Type(ann, "EXAM coin"),
            reset + "You examine a dusty coin.\n" + std::string(prompt));
}

// Examining oneself makes the actor the participant too: the line meant
// for the one examined comes as a second write.
TEST_F(ExamineTest, ExaminingOneselfIsASecondDelivery) {
  auto bob = World::NewPlayer("Bob", hall);
  ann.out->Take();
  Parse(ann.thing, "EXAMINE ann");
  EXPECT_EQ(ann.out->Writes(), 2);
  EXPECT_EQ(ann.out->Take(),
            reset + "You examine Ann.\n" + std::string(prompt) + Heard("Ann studies you."));
  EXPECT_EQ(bob.out->Take(), Heard("Ann studies Ann."));
}

// A crowd silences observers, not the one examined; and a player's
// inventory is not listed to the examiner.
TEST_F(ExamineTest, AParticipantInACrowdStillHearsAndKeepsTheirGearPrivate) {
  const auto crowd = config::Inventory.CrowdSize;
  config::Inventory.CrowdSize = 1;
  auto bob = World::NewPlayer("Bob", hall);
  auto cat = World::NewPlayer("Cat", hall);
  World::Place(World::Item("a rock", {"ROCK"}), bob.thing);
  EXPECT_EQ(testing::Type(ann, "EXAMINE bob"), reset + "You examine Bob.\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), Heard("Ann studies you."));
  EXPECT_EQ(cat.out->Take(), "");
  config::Inventory.CrowdSize = crowd;
}

TEST_F(ExamineTest, InventoryIsSeenByObservers) {
  auto bob = World::NewPlayer("Bob", hall);
  testing::Type(ann, "INV");
  EXPECT_EQ(bob.out->Take(), "");
  World::Place(World::Item("a rock", {"ROCK"}), ann.thing);
  testing::Type(ann, "INV");
  EXPECT_EQ(bob.out->Take(), Heard("You see Ann check over their gear."));
}

}  // namespace
}  // namespace cmd
