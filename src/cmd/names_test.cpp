// Names of several words, adjectives, the short command words and the
// split of two names at the stop and joining words.
#include <gtest/gtest.h>

#include "attr/adjectives.h"
#include "attr/narrative.h"
#include "cmd/testing.h"

namespace cmd {
namespace {

using testing::green;
using testing::red;
using testing::World;

// A square with a compass rose (scenery answering to COMPASS), a pocket
// compass and a brass lamp lying about; Ann carries a leather bag with a gold
// coin in it.
class NamesTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> square = world.Location("the square");
  testing::Player ann = World::NewPlayer("Ann", square);
  std::shared_ptr<attr::Thing> rose =
      World::Item("the compass rose", {"ROSE", "COMPASS"}, {attr::NewNarrative()});
  std::shared_ptr<attr::Thing> compass =
      World::Item("a pocket compass", {"COMPASS"}, {attr::NewAdjectives({"pocket", "brass"})});
  std::shared_ptr<attr::Thing> lamp =
      World::Item("a brass lamp", {"LAMP"}, {attr::NewAdjectives({"BRASS"})});
  std::shared_ptr<attr::Thing> bag = World::Item(
      "a leather bag", {"BAG"}, {attr::NewAdjectives({"LEATHER"}), attr::NewInventory()});
  std::shared_ptr<attr::Thing> coin =
      World::Item("a gold coin", {"COIN"}, {attr::NewAdjectives({"GOLD"})});

  void SetUp() override {
    for (const auto& t : {compass, lamp, rose}) World::Place(t, square);
    World::Place(bag, ann.thing);
    World::Place(coin, bag);
  }
  std::string examined(std::string_view line) {
    const auto out = testing::Type(ann, line);
    const auto at = out.find("You examine ");
    return at == std::string::npos ? out : out.substr(at, out.find('.', at) - at);
  }
};

TEST_F(NamesTest, AThingAnsweringToEveryWordComesFirst) {
  const struct {
    const char* line;
    std::string want;
  } cases[] = {
      {"EXAMINE POCKET COMPASS", "You examine a pocket compass"},
      {"X the brass compass", "You examine a pocket compass"},
      {"LOOK AT COMPASS POCKET", "You examine a pocket compass"},
      {"EXAMINE COMPASS", "You examine the compass rose"},         // narratives first, as ever
      {"EXAMINE COMPASS PLEASE", "You examine the compass rose"},  // else by the first word
      {"EXAMINE LAMP BRASS", "You examine a brass lamp"},
      {"EXAMINE POCKET", "You examine a pocket compass"},  // adjectives alone, nothing named so
      {"LOOK LEATHER BAG", "You examine a leather bag"},
      {"EXAMINE TIDE TABLE",
       red + "You see no 'TIDE TABLE' to examine.\n" + std::string(testing::prompt)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(examined(c.line), c.want);
  }
}

TEST_F(NamesTest, TwoNamesSplitAtStopAndJoiningWords) {
  EXPECT_EQ(testing::Type(ann, "TAKE GOLD COIN FROM LEATHER BAG"),
            testing::Says(green, "You take a gold coin from a leather bag."));
  EXPECT_EQ(testing::Type(ann, "PUT the gold coin into the leather bag"),
            testing::Says(green, "You put a gold coin into a leather bag."));
  EXPECT_EQ(testing::Type(ann, "TAKE COIN BAG"),
            testing::Says(green, "You take a gold coin from a leather bag."));
  EXPECT_EQ(testing::Type(ann, "PUT COIN ON BRASS LAMP"),
            testing::Says(red, "You cannot put a gold coin into a brass lamp."));
  EXPECT_EQ(testing::Type(ann, "GET POCKET COMPASS"),
            testing::Says(green, "You get a pocket compass."));
}

TEST_F(NamesTest, ShortWordsForInventoryAndExamine) {
  EXPECT_EQ(testing::Type(ann, "I"), testing::Type(ann, "INVENTORY"));
  EXPECT_EQ(examined("X LAMP"), "You examine a brass lamp");
  EXPECT_NE(testing::Type(ann, "LOOK").find("\033[36mThe square"), std::string::npos)
      << "bare LOOK unchanged";
}

}  // namespace
}  // namespace cmd
