// GET, TAKE, PUT and JUNK: what moves where, which timed behaviours start,
// and who is told what. Queued events are read back from the Debug.Events
// log lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "attr/cleanup.h"
#include "attr/event_testing.h"
#include "attr/reset.h"
#include "attr/veto.h"
#include "cmd/testing.h"
#include "config/settings.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::green;
using ::testing::IsEmpty;
using testing::prompt;
using testing::red;
using testing::reset;
using testing::World;
using testing::yellow;

class TakingTest : public attr::EventTest {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  std::shared_ptr<attr::Thing> yard = world.Location("the yard");
  testing::Player ann = World::NewPlayer("Ann", hall);
  testing::Player bob = World::NewPlayer("Bob", hall);

  void SetUp() override {
    EventTest::SetUp();
    World::Link(hall, attr::North, yard);
  }
  void TearDown() override {
    config::Inventory = config::InventoryGroup{};
    EventTest::TearDown();
  }

  // Places `thing` in `where` as the world would: that is its origin.
  static void Origin(const std::shared_ptr<attr::Thing>& thing,
                     const std::shared_ptr<attr::Thing>& where) {
    World::Place(thing, where);
    auto outer = attr::FindInventory(where)->Outermost();
    outer->Lock();
    thing->SetOrigins();
    outer->Unlock();
  }
  static std::vector<std::shared_ptr<has::Thing>> contents(const std::shared_ptr<has::Thing>& t) {
    return attr::FindInventory(t)->Contents();
  }
  static std::vector<std::shared_ptr<has::Thing>> disabled(const std::shared_ptr<has::Thing>& t) {
    return attr::FindInventory(t)->Disabled();
  }
};

TEST_F(TakingTest, GetOfASpawningObjectHandsOutACopy) {
  auto lamp = World::Item("a lamp", {"LAMP"}, {attr::NewReset(1min, 0s, true)});
  Origin(lamp, hall);
  logging::Capture log;
  EXPECT_EQ(testing::Type(ann, "GET lamp"), testing::Says(green, "You get a lamp."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("You see Ann get a lamp."));

  auto carried = contents(ann.thing);
  ASSERT_EQ(carried.size(), 1u);
  const auto& copy = carried[0];
  EXPECT_NE(copy, lamp);
  EXPECT_NE(copy->UID(), lamp->UID());
  EXPECT_TRUE(copy->Collectable());
  EXPECT_FALSE(attr::FindReset(copy)->Found());
  EXPECT_THAT(disabled(hall), ElementsAre(lamp));
  EXPECT_THAT(Queued(log), ElementsAre(Quoted("$RESET")));

  // Junking the copy frees it for good: nothing comes back.
  EXPECT_EQ(testing::Type(ann, "JUNK lamp"), testing::Says(green, "You junk a lamp."));
  EXPECT_THAT(contents(ann.thing), IsEmpty());
  EXPECT_THAT(disabled(hall), ElementsAre(lamp));
  EXPECT_THAT(copy->Attrs(), IsEmpty());
}

TEST_F(TakingTest, JunkOfAWorldObjectSendsItToItsOriginInAnotherLocation) {
  const struct {
    const char* name;
    bool withReset;
  } cases[] = {{"with a reset", true}, {"without a reset", false}};
  auto cat = World::NewPlayer("Cat", yard);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lamp = World::Item("a lamp", {"LAMP"});
    if (c.withReset) lamp->Add({attr::NewReset(10min, 0s, false)});
    Origin(lamp, yard);
    testing::Type(ann, "N");
    testing::Type(ann, "GET LAMP");
    testing::Type(ann, "S");
    bob.out->Take();
    cat.out->Take();

    logging::Capture log;
    EXPECT_EQ(testing::Type(ann, "JUNK LAMP"), testing::Says(green, "You junk a lamp."));
    EXPECT_EQ(bob.out->Take(), testing::Heard("You see Ann junk a lamp."));
    EXPECT_EQ(cat.out->Take(), "");  // it comes back unseen
    EXPECT_THAT(contents(ann.thing), IsEmpty());
    EXPECT_THAT(disabled(yard), Contains(lamp));
    EXPECT_EQ(attr::FindLocate(lamp)->Where(), attr::FindInventory(yard));
    EXPECT_THAT(Queued(log), ElementsAre(Quoted("$RESET")));
    // A Reset waits its own delay; without one the event is due at once.
    EXPECT_EQ(log.Contains("Event queued in 1s for"), !c.withReset);
  }
}

TEST_F(TakingTest, JunkTakesWhatIsCarriedBeforeWhatIsHere) {
  auto carried = World::Item("a red lamp", {"LAMP"});
  auto here = World::Item("a blue lamp", {"LAMP"});
  World::Place(carried, ann.thing);
  World::Place(here, hall);
  EXPECT_EQ(testing::Type(ann, "JUNK LAMP"), testing::Says(green, "You junk a red lamp."));
  EXPECT_THAT(contents(ann.thing), IsEmpty());
  EXPECT_THAT(contents(hall), Contains(here));
}

TEST_F(TakingTest, JunkRefusesAContainerHoldingSomethingThatVetoesIt) {
  auto bag = World::Item("a bag", {"BAG"}, {attr::NewInventory()});
  auto coin = World::Item("a coin", {"COIN"});
  auto ring = World::Item("a ring", {"RING"},
                          {attr::NewVetoes({attr::NewVeto("JUNK", "The ring is cursed.")})});
  World::Place(bag, ann.thing);
  World::Place(coin, bag);
  World::Place(ring, bag);
  EXPECT_EQ(testing::Type(ann, "JUNK BAG"),
            testing::Says(red, "A bag seems to contain something that cannot be junked."));
  EXPECT_EQ(bob.out->Take(), "");
  EXPECT_THAT(contents(ann.thing), ElementsAre(bag));
  EXPECT_THAT(contents(bag), ElementsAre(coin, ring));
}

TEST_F(TakingTest, PutOfAContainerIntoItselfIsAParadox) {
  World::Place(World::Item("a bag", {"BAG"}, {attr::NewInventory()}), ann.thing);
  EXPECT_EQ(testing::Type(ann, "PUT bag in bag"),
            testing::Says(yellow,
                          "It might be interesting putting a bag inside itself, but probably "
                          "paradoxical as well."));
  EXPECT_EQ(bob.out->Take(),
            testing::Heard("Ann seems to be trying to turn a bag into a paradox."));
}

TEST_F(TakingTest, PutStartsTheCleanupOnlyWhenNoPlayerCarriesTheContainer) {
  auto pouch = World::Item("a pouch", {"POUCH"}, {attr::NewInventory()});
  auto chest = World::Item("a chest", {"CHEST"}, {attr::NewInventory()});
  auto coin = World::Item("a coin", {"COIN"}, {attr::NewCleanup(1min, 0s)});
  World::Place(pouch, ann.thing);
  World::Place(chest, hall);
  World::Place(coin, ann.thing);
  {
    logging::Capture log;
    EXPECT_EQ(testing::Type(ann, "PUT COIN POUCH"),
              testing::Says(green, "You put a coin into a pouch."));
    EXPECT_EQ(bob.out->Take(), testing::Heard("You see Ann put something into a pouch."));
    EXPECT_THAT(Queued(log), IsEmpty());
  }
  EXPECT_EQ(testing::Type(ann, "TAKE COIN POUCH"),
            testing::Says(green, "You take a coin from a pouch."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("You see Ann take something from a pouch."));
  logging::Capture log;
  EXPECT_EQ(testing::Type(ann, "PUT COIN CHEST"),
            testing::Says(green, "You put a coin into a chest."));
  EXPECT_THAT(Queued(log), ElementsAre(Quoted("$CLEANUP " + coin->UID())));
  EXPECT_THAT(contents(chest), ElementsAre(coin));
}

TEST_F(TakingTest, TakeWithOneWordAsksOutOfWhat) {
  EXPECT_EQ(testing::Type(ann, "TAKE coin"),
            testing::Says(red, "What did you want to take 'COIN' out of?"));
  EXPECT_EQ(bob.out->Take(), "");
}

TEST_F(TakingTest, TakeAndPutRefuseAnotherPlayersInventory) {
  auto candle = World::Item("a tallow candle", {"CANDLE"});
  auto coin = World::Item("a coin", {"COIN"});
  World::Place(candle, bob.thing);
  World::Place(coin, ann.thing);
  auto cat = World::NewPlayer("Cat", hall);
  const struct {
    const char* line;
    const char* refusal;
  } cases[] = {
      {"TAKE candle bob", "For some reason you cannot take a tallow candle from Bob."},
      {"TAKE ring bob", "For some reason you cannot take RING from Bob."},
      {"PUT coin bob", "For some reason you cannot put a coin into Bob."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    bob.out->Take();
    cat.out->Take();
    EXPECT_EQ(testing::Type(ann, c.line), testing::Says(red, c.refusal));
    EXPECT_EQ(bob.out->Take(), "");
    EXPECT_EQ(cat.out->Take(), "");
    EXPECT_THAT(contents(bob.thing), ElementsAre(candle));
    EXPECT_THAT(contents(ann.thing), ElementsAre(coin));
  }
}

TEST_F(TakingTest, PutRefusesToNestDeeperThanTheLimit) {
  config::Inventory.MaxDepth = 3;
  auto container = [](std::string_view name, const char* alias) {
    return World::Item(name, {alias}, {attr::NewInventory()});
  };
  // Ann carries a pouch, a box holding a tin holding a die, a bag holding a
  // ring, and a coin; a chest stands in the hall.
  auto pouch = container("a pouch", "POUCH"), box = container("a box", "BOX");
  auto tin = container("a tin", "TIN"), bag = container("a bag", "BAG");
  auto chest = container("a chest", "CHEST");
  auto die = World::Item("a die", {"DIE"}), ring = World::Item("a ring", {"RING"});
  auto coin = World::Item("a coin", {"COIN"});
  for (const auto& t : {pouch, box, bag, coin}) World::Place(t, ann.thing);
  World::Place(tin, box);
  World::Place(die, tin);
  World::Place(ring, bag);
  World::Place(chest, hall);
  const struct {
    const char* line;
    std::string want;
  } cases[] = {
      // In the pouch or the chest, the die would stand at level 4.
      {"PUT box pouch", testing::Says(red, "A pouch cannot hold anything more inside it.")},
      {"PUT box chest", testing::Says(red, "A chest cannot hold anything more inside it.")},
      {"PUT bag pouch", testing::Says(green, "You put a bag into a pouch.")},
      {"PUT coin pouch", testing::Says(green, "You put a coin into a pouch.")},
      // Now the ring would.
      {"PUT pouch chest", testing::Says(red, "A chest cannot hold anything more inside it.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want);
  }
  EXPECT_THAT(contents(ann.thing), ElementsAre(pouch, box));
  EXPECT_THAT(contents(pouch), ElementsAre(bag, coin));
  EXPECT_THAT(contents(chest), IsEmpty());
}

}  // namespace
}  // namespace cmd
