// The refusals of GET, DROP, TAKE, PUT, JUNK, OPEN, CLOSE and READ, word for
// word, to the actor and the observers, and the ordinary DROP and READ.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "attr/action.h"
#include "attr/cleanup.h"
#include "attr/event_testing.h"
#include "attr/narrative.h"
#include "attr/on_action.h"
#include "attr/veto.h"
#include "attr/writing.h"
#include "cmd/testing.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::green;
using testing::red;
using testing::reset;
using testing::World;
using testing::yellow;

class RepliesTest : public attr::EventTest {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  testing::Player ann = World::NewPlayer("Ann", hall);
  testing::Player bob = World::NewPlayer("Bob", hall);
  testing::Player cat = World::NewPlayer("Cat", hall);                  // carries nothing
  testing::Player dan = World::NewPlayer("Dan", nullptr);               // in no location
  testing::Player eve{nullptr, std::make_shared<testing::Recorder>()};  // can carry nothing
  std::shared_ptr<attr::Thing> chest = World::Item("a chest", {"CHEST"}, {attr::NewInventory()});

  void SetUp() override {
    EventTest::SetUp();
    eve.thing =
        attr::NewThing({attr::NewName("Eve"), attr::NewAlias({"EVE"}), attr::NewPlayer(eve.out)});
    World::Place(eve.thing, hall);
    World::Place(World::Item("a rug", {"RUG"}, {attr::NewNarrative()}), hall);
    World::Place(
        World::Item("a statue", {"STATUE"},
                    {attr::NewVetoes({attr::NewVeto("GET", "The statue is far too heavy.")})}),
        hall);
    World::Place(World::Item("a pebble", {"PEBBLE"}), hall);
    World::Place(chest, hall);
    World::Place(World::Item("a note", {"NOTE"}, {attr::NewNarrative()}), chest);
    World::Place(World::Item("a coin", {"COIN"}), ann.thing);
    World::Place(World::Item("a coin", {"COIN"}), dan.thing);
    World::Place(attr::NewThing({attr::NewAlias({"THING"})}), ann.thing);
  }
};

TEST_F(RepliesTest, RefusalsTellTheActorAndChangeNothing) {
  const struct {
    const testing::Player* who;
    std::string_view line;
    std::string actor;     // what the actor receives
    std::string observer;  // what Bob, watching, receives
  } cases[] = {
      {&ann, "GET", testing::Says(yellow, "You go to get... something?"), ""},
      {&ann, "GET ghost", testing::Says(red, "You see no 'GHOST' to get."), ""},
      {&ann, "GET ann", testing::Says(yellow, "Trying to pick youreself up by your bootlaces?"),
       ""},
      {&eve, "GET pebble", testing::Says(red, "You can't carry anything!"), ""},
      {&ann, "GET statue", testing::Says(red, "The statue is far too heavy."), ""},
      {&ann, "GET rug", testing::Says(red, "For some reason you cannot get a rug."), ""},
      {&ann, "GET bob", testing::Says(red, "For some reason you cannot get Bob."), ""},
      {&ann, "DROP", testing::Says(yellow, "You go to drop... something?"), ""},
      {&cat, "DROP ghost", testing::Says(red, "You don't have anything to drop."), ""},
      {&ann, "DROP ghost", testing::Says(red, "You have no 'GHOST' to drop."), ""},
      {&ann, "TAKE", testing::Says(yellow, "You go to take something out of something else..."),
       ""},
      {&dan, "TAKE coin box", testing::Says(red, "You see no 'BOX' to take anything from."), ""},
      {&ann, "TAKE coin box", testing::Says(red, "You see no 'BOX' to take things out of."), ""},
      {&ann, "TAKE coin pebble", testing::Says(red, "You cannot take anything from a pebble"), ""},
      {&ann, "TAKE ghost chest", testing::Says(red, "A chest does not seem to contain GHOST."),
       testing::Heard("You see Ann rummage around in a chest.")},
      {&eve, "TAKE note chest",
       testing::Says(red, "You have nowhere to put a note if you remove it from a chest."), ""},
      {&ann, "TAKE note chest",
       testing::Says(red, "For some reason you cannot take a note from a chest."),
       testing::Heard("You see Ann having trouble removing something from a chest.")},
      {&ann, "PUT", testing::Says(yellow, "You go to put something into something else..."), ""},
      {&ann, "PUT ghost", testing::Says(red, "You have no 'GHOST' to put into anything."), ""},
      {&ann, "PUT coin", testing::Says(red, "What did you want to put a coin into?"), ""},
      {&dan, "PUT coin box", testing::Says(red, "There is no 'BOX' to put a coin into."), ""},
      {&ann, "PUT coin box", testing::Says(red, "You see no 'BOX' to put a coin into."), ""},
      {&ann, "PUT coin pebble", testing::Says(red, "You cannot put a coin into a pebble."), ""},
      {&ann, "JUNK", testing::Says(yellow, "You go to junk... something?"), ""},
      {&ann, "JUNK ghost", testing::Says(red, "You see no 'GHOST' to junk."), ""},
      {&ann, "JUNK rug", testing::Says(red, "You cannot junk a rug."), ""},
      {&ann, "JUNK bob", testing::Says(red, "You can't junk Bob!"), ""},
      {&ann, "OPEN", testing::Says(yellow, "What did you want to open?"), ""},
      {&ann, "CLOSE", testing::Says(yellow, "What did you want to close?"), ""},
      {&ann, "OPEN ghost", testing::Says(red, "You see no 'GHOST' to open."), ""},
      {&ann, "OPEN chest", testing::Says(red, "You cannot open a chest."), ""},
      {&ann, "CLOSE chest", testing::Says(red, "You cannot close a chest."), ""},
      {&ann, "READ", testing::Says(yellow, "Did you want to read something specific?"), ""},
      {&ann, "READ ghost", testing::Says(red, "You see no 'GHOST' to read."), ""},
      {&ann, "READ coin", testing::Says(red, "You see no writing on a coin to read."), ""},
      {&ann, "READ thing", testing::Says(red, "You see no writing on something to read."), ""},
  };
  const auto floor = attr::FindInventory(hall)->Contents();
  const auto carried = attr::FindInventory(ann.thing)->Contents();
  const auto inChest = attr::FindInventory(chest)->Narratives();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    bob.out->Take();
    EXPECT_EQ(testing::Type(*c.who, c.line), c.actor);
    EXPECT_EQ(bob.out->Take(), c.observer);
  }
  EXPECT_EQ(attr::FindInventory(hall)->Contents(), floor);
  EXPECT_EQ(attr::FindInventory(ann.thing)->Contents(), carried);
  EXPECT_EQ(attr::FindInventory(chest)->Narratives(), inChest);
}

TEST_F(RepliesTest, DropStartsTheCleanupThenTheAction) {
  auto cup = World::Item("a cup", {"CUP"},
                         {attr::NewAction(1min, 0s), attr::NewOnAction({"$ACT rattles."}),
                          attr::NewCleanup(2min, 0s)});
  World::Place(cup, ann.thing);
  logging::Capture log;
  EXPECT_EQ(testing::Type(ann, "DROP cup"), testing::Says(green, "You drop a cup."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("Ann drops a cup."));
  EXPECT_EQ(attr::FindLocate(cup)->Where(), attr::FindInventory(hall));
  EXPECT_THAT(Queued(log),
              ElementsAre(Quoted("$CLEANUP " + cup->UID()), Quoted("$ACTION $ACT rattles.")));

  // Picking it up again stops both; an unnamed item is called by the word typed.
  auto thing = attr::NewThing({attr::NewAlias({"WIDGET"})});
  World::Place(thing, hall);
  EXPECT_EQ(testing::Type(ann, "GET widget"), testing::Says(green, "You get WIDGET."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("You see Ann get WIDGET."));
}

TEST_F(RepliesTest, ReadPrefersWhatLiesInTheLocation) {
  World::Place(World::Item("a sign", {"SIGN"}, {attr::NewWriting("Keep out.")}), hall);
  World::Place(World::Item("a sign", {"SIGN"}, {attr::NewWriting("Welcome.")}), ann.thing);
  EXPECT_EQ(testing::Type(ann, "READ sign"),
            reset + "You read a sign. Keep out.\n" + std::string(testing::prompt));
  EXPECT_EQ(bob.out->Take(), testing::Heard("You see Ann read a sign."));
}

}  // namespace
}  // namespace cmd
