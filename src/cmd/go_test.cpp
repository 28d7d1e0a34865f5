// EXITS and GO <direction>: the exits line as LOOK ends with it, and GO as
// the direction word itself, refusals and vetoes included.
#include <gtest/gtest.h>

#include "attr/narrative.h"
#include "attr/veto.h"
#include "cmd/testing.h"

namespace cmd {
namespace {

using testing::red;
using testing::World;
using testing::yellow;

class GoTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  std::shared_ptr<attr::Thing> yard = world.Location("the yard");
  testing::Player ann = World::NewPlayer("Ann", hall);
  testing::Player bob = World::NewPlayer("Bob", hall);

  void SetUp() override {
    World::Link(hall, attr::North, yard);
    World::Link(hall, attr::Up, yard, true);
  }
  std::shared_ptr<has::Inventory> where(const testing::Player& p) const {
    return attr::FindLocate(p.thing)->Where();
  }
};

TEST_F(GoTest, ExitsShowsTheExitsLineAlone) {
  EXPECT_EQ(testing::Type(ann, "EXITS"),
            "\033[36mYou can see exits north and up.\n" + std::string(testing::prompt));
  EXPECT_EQ(bob.out->Take(), "") << "nobody is told";
}

TEST_F(GoTest, GoWithADirectionMovesAsTheDirectionDoes) {
  const auto moved = testing::Type(ann, "GO NORTH");
  EXPECT_EQ(moved.rfind("\033[36mThe yard\033[0m", 0), 0u) << moved;
  EXPECT_EQ(where(ann), attr::FindInventory(yard));
  EXPECT_EQ(bob.out->Take(), testing::Heard("You see Ann go north."));
  testing::Type(ann, "go s");
  EXPECT_EQ(where(ann), attr::FindInventory(hall));
}

TEST_F(GoTest, GoRefusesAsTheDirectionsDo) {
  World::Place(World::Item("a wall", {"WALL"},
                           {attr::NewNarrative(),
                            attr::NewVetoes({attr::NewVeto("N", "A wall stands in the way.")})}),
               hall);
  const struct {
    std::string_view line;
    std::string want;
  } cases[] = {
      {"GO", testing::Says(yellow, "Which way did you want to go?")},
      {"GO BANANA", testing::Says(red, "You wanted to go which way!?")},
      {"GO $POOF", testing::Says(red, "You wanted to go which way!?")},
      {"GO WEST", testing::Says(red, "You can't go west from here!")},
      {"GO N", testing::Says(red, "A wall stands in the way.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want);
    EXPECT_EQ(where(ann), attr::FindInventory(hall));
  }
  EXPECT_EQ(Parse(ann.thing, "GO NORTH"), "GO");
}

}  // namespace
}  // namespace cmd
