// "$RESET" and "$CLEANUP": a Thing coming back at its origin, or cleaned
// away, and who is told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "attr/action.h"
#include "attr/cleanup.h"
#include "attr/event_testing.h"
#include "attr/on_action.h"
#include "attr/on_cleanup.h"
#include "attr/on_reset.h"
#include "attr/reset.h"
#include "cmd/testing.h"
#include "config/settings.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::reset;
using testing::World;

class ScriptedTest : public attr::EventTest {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  std::shared_ptr<attr::Thing> box = World::Item("a box", {"BOX"}, {attr::NewInventory()});
  testing::Player ann = World::NewPlayer("Ann", hall);

  void SetUp() override {
    EventTest::SetUp();
    World::Place(box, hall);
  }

  // Places `thing` in `where`, records that as its origin and takes it out
  // of play there, as JUNK or a spawn would.
  static void outOfPlay(const std::shared_ptr<attr::Thing>& thing,
                        const std::shared_ptr<attr::Thing>& where) {
    World::Place(thing, where);
    auto inv = attr::FindInventory(where);
    auto outer = inv->Outermost();
    outer->Lock();
    thing->SetOrigins();
    inv->Disable(thing);
    outer->Unlock();
  }
  static bool enabledIn(const std::shared_ptr<has::Thing>& thing,
                        const std::shared_ptr<has::Thing>& where) {
    auto contents = attr::FindInventory(where)->Contents();
    return std::find(contents.begin(), contents.end(), thing) != contents.end();
  }
};

TEST_F(ScriptedTest, ResetBringsAThingBackAndTellsWhenItShould) {
  const struct {
    const char* name;
    bool inBox;              // origin is the box lying in the hall, else the hall
    const char* onReset;     // nullptr: no OnReset
    std::int64_t crowdSize;  // more players than this make a crowd
    std::string want;        // what Ann sees
  } cases[] = {
      {"location origin", false, nullptr, 10,
       testing::Heard("You notice a coin that you didn't see before.")},
      {"location origin with text", false, "A coin rolls in.", 10,
       testing::Heard("A coin rolls in.")},
      {"container origin", true, nullptr, 10, ""},
      {"container origin with text", true, "Something clinks in the box.", 10,
       testing::Heard("Something clinks in the box.")},
      {"empty text", false, "", 10, ""},
      {"crowded location", false, "A coin rolls in.", 0, ""},
  };
  const auto crowd = config::Inventory.CrowdSize;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::Inventory.CrowdSize = c.crowdSize;
    auto coin = World::Item("a coin", {"COIN"}, {attr::NewReset(10min, 0s, false)});
    if (c.onReset) coin->Add({attr::NewOnReset(c.onReset)});
    outOfPlay(coin, c.inBox ? box : hall);
    ann.out->Take();
    EXPECT_EQ(Script(coin, "$RESET"), "$RESET");
    EXPECT_EQ(ann.out->Take(), c.want);
    EXPECT_TRUE(enabledIn(coin, c.inBox ? box : hall));
  }
  config::Inventory.CrowdSize = crowd;
}

TEST_F(ScriptedTest, ResetIsNotForPlayersToType) {
  EXPECT_EQ(testing::Type(ann, "$RESET"), "\033[31mEhh?\n" + std::string(testing::prompt));
}

TEST_F(ScriptedTest, ActionAskingForAnotherLocationQueuesTheNextActionOnce) {
  auto yard = world.Location("the yard");
  World::Link(hall, attr::North, yard);
  auto bob = World::NewPlayer("Bob", yard);
  auto cat = World::Item("a cat", {"CAT"}, {attr::NewAction(1min, 0s), attr::NewOnAction({"N"})});
  World::Place(cat, hall);
  ann.out->Take();
  logging::Capture log;
  // The yard is not locked on the first attempt: the move makes it run again.
  EXPECT_EQ(Script(cat, "$ACTION N"), "$ACTION");
  EXPECT_THAT(Queued(log), ElementsAre(Quoted("$ACTION N")));
  EXPECT_EQ(attr::FindLocate(cat)->Where(), attr::FindInventory(yard));
  EXPECT_EQ(ann.out->Take(), testing::Heard("You see a cat go north."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("You see a cat enter."));
}

TEST_F(ScriptedTest, CleanupJunksSilentlyWhereNoOneIsAndWithANoticeWhereSomeoneIs) {
  auto yard = world.Location("the yard");
  const struct {
    const char* name;
    std::shared_ptr<attr::Thing> where;
    const char* onCleanup;
    std::string want;  // what Ann, in the hall, sees
  } cases[] = {
      {"no players", yard, nullptr, ""},
      {"with players", hall, nullptr,
       testing::Heard("You are sure you noticed a lamp here, but you can't see it now.")},
      {"with its own text", hall, "The lamp fades.", testing::Heard("The lamp fades.")},
      {"with an empty text", hall, "", ""},
      {"inside a container", box, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lamp = World::Item("a lamp", {"LAMP"},
                            {attr::NewCleanup(1min, 0s), attr::NewReset(10min, 0s, false)});
    if (c.onCleanup) lamp->Add({attr::NewOnCleanup(c.onCleanup)});
    World::Place(lamp, c.where);
    {
      auto outer = attr::FindInventory(c.where)->Outermost();
      outer->Lock();
      lamp->SetOrigins();
      outer->Unlock();
    }
    ann.out->Take();
    logging::Capture log;
    EXPECT_EQ(Script(lamp, "$CLEANUP " + lamp->UID()), "$CLEANUP");
    EXPECT_EQ(ann.out->Take(), c.want);
    EXPECT_FALSE(enabledIn(lamp, c.where));
    EXPECT_THAT(attr::FindInventory(c.where)->Disabled(), Contains(lamp));
    EXPECT_THAT(Queued(log), ElementsAre(Quoted("$RESET")));  // it will come back
  }
}

TEST_F(ScriptedTest, CleanupOfSomethingNoLongerThereDoesNothing) {
  auto lamp = World::Item("a lamp", {"LAMP"}, {attr::NewCleanup(1min, 0s)});
  World::Place(lamp, hall);
  logging::Capture log;
  Script(lamp, "$CLEANUP #UID-NOSUCH");
  Script(lamp, "$CLEANUP");
  EXPECT_TRUE(enabledIn(lamp, hall));
  EXPECT_EQ(ann.out->Take(), "");
  EXPECT_THAT(Queued(log), IsEmpty());
}

}  // namespace
}  // namespace cmd
