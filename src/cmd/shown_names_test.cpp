// Names as the game shows them: every word of a Thing's shown name names it
// (Naming.NameWords), ME and SELF name the actor and examining yourself shows
// you as others see you (Naming.Self), LOOK <direction>, and LOOK IN, ON and
// THROUGH. With the built-in defaults only aliases and adjectives name.
#include <gtest/gtest.h>

#include <chrono>

#include "attr/door.h"
#include "attr/event_testing.h"
#include "attr/gender.h"
#include "attr/narrative.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "config/testing.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;
using testing::World;

// The quayside, the Long Pier to the north and the chandlery behind a door
// to the southwest; a gull, a sea chest with a key in it and a telescope.
class ShownNamesTest : public attr::EventTest {
 protected:
  World world;
  std::shared_ptr<attr::Thing> quay = world.Location("the quayside");
  std::shared_ptr<attr::Thing> pier = world.Location("The Long Pier");
  std::shared_ptr<attr::Thing> shop = world.Location("The Chandlery");
  testing::Player ann = World::NewPlayer("Ann", nullptr);
  testing::Player bob = World::NewPlayer("Bob", quay);
  std::shared_ptr<attr::Thing> door =
      World::Item("the chandlery door", {"DOOR", "BLUE"},
                  {attr::NewNarrative(), attr::NewDoor(attr::Southwest, false, 0s, 0s)});
  std::shared_ptr<attr::Thing> gull = World::Item("a herring gull", {"GULL", "BIRD"});
  std::shared_ptr<attr::Thing> chest =
      World::Item("a battered sea chest", {"CHEST"}, {attr::NewNarrative(), attr::NewInventory()});
  std::shared_ptr<attr::Thing> key = World::Item("a brass key", {"KEY"});
  std::shared_ptr<attr::Thing> telescope =
      World::Item("the great telescope", {"TELESCOPE"},
                  {attr::NewNarrative(), attr::NewDescription("Brass and glass.")});

  void SetUp() override {
    EventTest::SetUp();
    ann.thing->Add({attr::NewGender("female"), attr::NewDescription("A tall woman in oilskins.")});
    World::Place(ann.thing, quay);
    World::Link(quay, attr::North, pier);
    World::Link(quay, attr::Southwest, shop);
    for (const auto& t : {door, gull, chest, telescope}) World::Place(t, quay);
    World::Place(key, chest);
    auto q = attr::FindInventory(quay), s = attr::FindInventory(shop);
    auto [first, second] = q->LockID() < s->LockID() ? std::pair(q, s) : std::pair(s, q);
    first->Lock();
    second->Lock();
    attr::FindDoor(door)->OtherSide();
    second->Unlock();
    first->Unlock();
  }
  void TearDown() override {
    config::testing::ResetSettings();
    EventTest::TearDown();
  }
  void shipped() {
    config::Naming.NameWords = true;
    config::Naming.Self = true;
  }
};

const std::string plain = "\033[0m";

TEST_F(ShownNamesTest, EveryShownNameNamesItsThing) {
  shipped();
  const struct {
    const char* line;
    std::string want;
  } cases[] = {
      {"x herring gull", plain + "You examine a herring gull."},
      {"EXAMINE the battered sea chest",
       plain + "You examine a battered sea chest. It contains a brass key."},
      {"look in sea chest", plain + "You examine a battered sea chest. It contains a brass key."},
      {"look inside chest", plain + "You examine a battered sea chest. It contains a brass key."},
      {"look through telescope", plain + "You examine the great telescope. Brass and glass."},
      {"look on great telescope", plain + "You examine the great telescope. Brass and glass."},
      {"close chandlery door", testing::yellow + "The chandlery door is already closed."},
      {"take brass key from sea chest",
       testing::green + "You take a brass key from a battered sea chest."},
      {"x herring", plain + "You examine a herring gull."},  // a name's word alone, as an adjective
      {"x sea gull", testing::red + "You see no 'SEA GULL' to examine."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want + "\n" + std::string(testing::prompt));
  }
}

TEST_F(ShownNamesTest, LookingThatWayShowsTheDoorOrWhereTheExitLeads) {
  const struct {
    const char* line;
    std::string want;
  } cases[] = {
      {"LOOK NORTH", plain + "North: The Long Pier."},
      {"look n", plain + "North: The Long Pier."},
      {"LOOK SOUTHWEST", plain + "You examine the chandlery door. It is closed."},
      {"LOOK UP", testing::yellow + "There is no way up from here."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want + "\n" + std::string(testing::prompt));
  }
}

TEST_F(ShownNamesTest, MeAndSelfNameTheActorWhoIsShownAsOthersSeeThem) {
  shipped();
  for (const auto* line : {"X ME", "examine self", "LOOK AT ANN"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(
        testing::Type(ann, line),
        plain + "You examine yourself. A tall woman in oilskins.\n" + std::string(testing::prompt));
    EXPECT_EQ(bob.out->Take(), testing::Heard("Ann studies herself."));
  }
  EXPECT_EQ(testing::Type(bob, "X ANN"),
            plain + "You examine Ann. A tall woman in oilskins.\n" + std::string(testing::prompt));
  EXPECT_EQ(ann.out->Take(), testing::Heard("Bob studies you."));
}

TEST_F(ShownNamesTest, TheBuiltInDefaultsNameByAliasesAlone) {
  const struct {
    const char* line;
    std::string want;
  } cases[] = {
      {"x herring gull",
       testing::red + "You see no 'HERRING GULL' to examine.\n" + std::string(testing::prompt)},
      {"X ME", testing::red + "You see no 'ME' to examine.\n" + std::string(testing::prompt)},
      // Examining oneself: the actor is also the participant, told a second time.
      {"X ANN", plain + "You examine Ann. A tall woman in oilskins.\n" +
                    std::string(testing::prompt) + testing::Heard("Ann studies you.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want);
  }
  EXPECT_EQ(bob.out->Take(), testing::Heard("Ann studies Ann."));
}

}  // namespace
}  // namespace cmd
