// Action, Cleanup, Reset and their texts. Events are observed through the
// queue's Debug.Events log lines, so no test waits for a delay, except one
// that lets an action run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "attr/action.h"
#include "attr/cleanup.h"
#include "attr/event_testing.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/on_action.h"
#include "attr/on_cleanup.h"
#include "attr/on_reset.h"
#include "attr/reset.h"
#include "attr/thing.h"
#include "config/random.h"
#include "event/queue.h"
#include "logging/log.h"

namespace attr {
namespace {

using namespace std::chrono_literals;
using ThingPtr = std::shared_ptr<has::Thing>;
using testing::ElementsAre;
using testing::IsEmpty;

class TimedTest : public EventTest {
 protected:
  static void put(const std::shared_ptr<has::Inventory>& inv, const ThingPtr& t) {
    inv->Add(t);
    inv->Enable(t);
  }
  // A location holding a container holding an item; every Thing but the
  // location has a Cleanup.
  struct Nest {
    ThingPtr location = NewThing({NewName("a room"), NewInventory()});
    ThingPtr bag = NewThing({NewName("a bag"), NewInventory(), NewCleanup(1min, 0s)});
    ThingPtr apple = NewThing({NewName("an apple"), NewCleanup(1min, 0s)});
    Nest() {
      put(FindInventory(location), bag);
      put(FindInventory(bag), apple);
    }
  };
};

TEST_F(TimedTest, ActionRestartLeavesOneEventPending) {
  auto cat = NewThing({NewName("a cat"), NewAction(5min, 2min), NewOnAction({"$ACT purrs."})});
  logging::Capture log;
  FindAction(cat)->DoAction();
  FindAction(cat)->DoAction();
  EXPECT_THAT(Queued(log),
              ElementsAre(Quoted("$ACTION $ACT purrs."), Quoted("$ACTION $ACT purrs.")));
  EXPECT_THAT(Cancelled(log), ElementsAre(Quoted("$ACTION $ACT purrs.")));
  FindAction(cat)->Abort();
  FindAction(cat)->Abort();  // idle: nothing more to cancel
  EXPECT_EQ(Cancelled(log).size(), 2u);
}

TEST_F(TimedTest, ActionWithoutTextsQueuesNothing) {
  logging::Capture log;
  auto bare = NewThing({NewAction(0s, 0s)});
  auto empty = NewThing({NewAction(0s, 0s), NewOnAction({})});
  FindAction(bare)->DoAction();
  FindAction(empty)->DoAction();
  NewAction(0s, 0s)->DoAction();  // no parent
  EXPECT_THAT(Queued(log), IsEmpty());
}

TEST_F(TimedTest, ActionRunsOneOfItsTextsAsTheThing) {
  std::mutex mu;
  std::condition_variable ran;
  std::vector<std::pair<ThingPtr, std::string>> seen;
  event::SetScript([&](ThingPtr actor, std::string_view input) -> std::string {
    std::lock_guard lock(mu);
    seen.emplace_back(std::move(actor), std::string(input));
    ran.notify_all();
    return {};
  });
  auto cat = NewThing({NewAction(0s, 0s), NewOnAction({"$ACT purrs.", "$ACT yawns."})});
  FindAction(cat)->DoAction();
  std::unique_lock lock(mu);
  ASSERT_TRUE(ran.wait_for(lock, 5s, [&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0].first, cat);
  EXPECT_THAT(seen[0].second, testing::AnyOf("$ACTION $ACT purrs.", "$ACTION $ACT yawns."));
  lock.unlock();
  event::SetScript(nullptr);
}

TEST_F(TimedTest, OnActionPicksAmongAllItsTexts) {
  config::Seed(3);
  auto on = NewOnAction({"a", "b", "c"});
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) picked.insert(on->ActionText());
  EXPECT_THAT(picked, ElementsAre("a", "b", "c"));
}

TEST_F(TimedTest, CleanupInsidePendingContainerQueuesNothing) {
  Nest n;
  logging::Capture log;
  FindCleanup(n.bag)->DoCleanup();
  EXPECT_TRUE(FindCleanup(n.apple)->Active());  // covered by the bag's
  FindCleanup(n.apple)->DoCleanup();
  EXPECT_THAT(Queued(log), ElementsAre(Quoted("$CLEANUP " + n.bag->UID())));
  EXPECT_FALSE(FindCleanup(n.location)->Active());  // the null Cleanup
}

TEST_F(TimedTest, CleanupOfContainerReplacesThoseInside) {
  Nest n;
  logging::Capture log;
  FindCleanup(n.apple)->DoCleanup();
  FindCleanup(n.bag)->DoCleanup();
  EXPECT_THAT(Queued(log), ElementsAre(Quoted("$CLEANUP " + n.apple->UID()),
                                       Quoted("$CLEANUP " + n.bag->UID())));
  EXPECT_THAT(Cancelled(log), ElementsAre(Quoted("$CLEANUP " + n.apple->UID())));
}

TEST_F(TimedTest, AbortingContainerAbortsContents) {
  Nest n;
  auto pear = NewThing({NewName("a pear"), NewCleanup(1min, 0s)});
  FindInventory(n.bag)->Add(pear);  // disabled: not visited
  FindCleanup(n.apple)->DoCleanup();
  FindCleanup(pear)->DoCleanup();
  logging::Capture log;
  FindCleanup(n.bag)->Abort();
  EXPECT_THAT(Cancelled(log), ElementsAre(Quoted("$CLEANUP " + n.apple->UID())));
  EXPECT_FALSE(FindCleanup(n.apple)->Active());
  EXPECT_TRUE(FindCleanup(pear)->Active());
  FindCleanup(pear)->Abort();
}

TEST_F(TimedTest, FreeCancelsPendingEvents) {
  auto t = NewThing(
      {NewAction(1min, 0s), NewOnAction({"x"}), NewCleanup(1min, 0s), NewReset(1min, 0s, false)});
  FindAction(t)->DoAction();
  FindCleanup(t)->DoCleanup();
  FindReset(t)->DoReset();
  logging::Capture log;
  t->Free();
  EXPECT_THAT(Cancelled(log),
              ElementsAre(Quoted("$ACTION x"), Quoted("$CLEANUP " + t->UID()), Quoted("$RESET")));
}

TEST_F(TimedTest, SpawnOffAnswersNoneAndChangesNothing) {
  auto room = NewThing({NewInventory()});
  auto coin = NewThing({NewName("a coin"), NewReset(1min, 0s, false)});
  put(FindInventory(room), coin);
  coin->SetOrigins();
  auto unplaced = NewThing({NewReset(1min, 0s, true)});  // spawns, but has no origin
  logging::Capture log;
  EXPECT_EQ(FindReset(coin)->Spawn(), nullptr);
  EXPECT_EQ(FindReset(unplaced)->Spawn(), nullptr);
  EXPECT_EQ(FindReset(room)->Spawn(), nullptr);  // the null Reset
  EXPECT_THAT(FindInventory(room)->Contents(), ElementsAre(coin));
  EXPECT_THAT(Queued(log), IsEmpty());
}

TEST_F(TimedTest, SpawnHandsOutCollectableCopyAndResetsOriginal) {
  auto room = NewThing({NewInventory()});
  auto pebble = NewThing({NewName("a pebble")});
  auto sack = NewThing(
      {NewName("a sack"), NewReset(10min, 0s, true), NewInventory(), NewCleanup(1min, 0s)});
  put(FindInventory(room), sack);
  put(FindInventory(sack), pebble);
  room->SetOrigins();
  const auto before = ThingCount();
  logging::Capture log;

  auto copy = FindReset(sack)->Spawn();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->UID(), sack->UID());
  EXPECT_EQ(ThingCount(), before + 2);  // the sack and the pebble inside
  EXPECT_THAT(FindInventory(room)->Contents(), ElementsAre(copy));
  EXPECT_THAT(FindInventory(room)->Disabled(), ElementsAre(sack));
  EXPECT_FALSE(FindReset(copy)->Found());
  EXPECT_TRUE(copy->Collectable());
  EXPECT_FALSE(sack->Collectable());
  auto inner = FindInventory(copy)->Contents();
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_NE(inner[0]->UID(), pebble->UID());
  EXPECT_FALSE(inner[0]->Collectable());  // keeps its origin in the copy
  EXPECT_THAT(Queued(log), ElementsAre(Quoted("$RESET")));
  FindReset(sack)->Abort();
}

TEST_F(TimedTest, FieldsRoundTrip) {
  logging::Capture log;
  const struct {
    std::shared_ptr<has::Attribute> prototype;
    std::string raw, field, want;
  } cases[] = {
      {NewAction({}, {}), "AFTER→1H30S", "action", "AFTER→1H30S JITTER→0S"},
      {NewAction({}, {}), "after→5m jitter→2m", "action", "AFTER→5M JITTER→2M"},
      {NewCleanup({}, {}), "JITTER→90s", "cleanup", "AFTER→0S JITTER→1M30S"},
      {NewReset({}, {}, false), "AFTER→10m SPAWN", "reset", "AFTER→10M JITTER→0S SPAWN→TRUE"},
      {NewReset({}, {}, false), "AFTER→10m", "reset", "AFTER→10M JITTER→0S SPAWN→FALSE"},
      {NewOnAction({}), "$ACT yawns. : $ACT purrs. :", "onaction", "$ACT purrs.\n: $ACT yawns."},
      {NewOnCleanup(""), "  The wind takes it. ", "oncleanup", "The wind takes it."},
      {NewOnReset(""), "It is back.", "onreset", "It is back."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    auto a = c.prototype->Unmarshal(c.raw);
    ASSERT_NE(a, nullptr);
    auto [field, value] = a->Marshal();
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(value, c.want);
    EXPECT_EQ(a->Copy()->Marshal().second, c.want);
    EXPECT_EQ(c.prototype->Unmarshal(value)->Marshal().second, c.want);
  }
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(TimedTest, RecordFieldsBuildEveryKind) {
  RegisterMarshalers();
  auto t = NewThing();
  logging::Capture log;
  t->Unmarshal(1, {{"ACTION", "AFTER→1m"},
                   {"CLEANUP", ""},
                   {"RESET", "SPAWN"},
                   {"ONACTION", "a : b"},
                   {"ONCLEANUP", "gone"},
                   {"ONRESET", "back"},
                   {"DOOR", "EXIT→W"}});
  EXPECT_THAT(log.Lines(), IsEmpty());
  EXPECT_TRUE(FindAction(t)->Found());
  EXPECT_TRUE(FindCleanup(t)->Found());
  EXPECT_EQ(FindReset(t)->Marshal().second, "AFTER→0S JITTER→0S SPAWN→TRUE");
  EXPECT_EQ(FindOnCleanup(t)->CleanupText(), "gone");
  EXPECT_EQ(FindOnReset(t)->ResetText(), "back");
  EXPECT_EQ(FindDoor(t)->GetDirection(), West);
  EXPECT_EQ(t->Marshal().at("onaction"), "a\n: b");
}

TEST_F(TimedTest, UnknownKeysAreLogged) {
  logging::Capture log;
  NewAction({}, {})->Unmarshal("AFTER→1m SOON→NOW");
  NewCleanup({}, {})->Unmarshal("SPAWN");
  NewReset({}, {}, false)->Unmarshal("EVERY→2m");
  EXPECT_THAT(log.Lines(), ElementsAre("Action.unmarshal unknown attribute: \"SOON\": \"NOW\"",
                                       "Cleanup.unmarshal unknown attribute: \"SPAWN\": \"\"",
                                       "Reset.unmarshal unknown attribute: \"EVERY\": \"2M\""));
}

TEST_F(TimedTest, DumpsShowTimingAndHandle) {
  auto t = NewThing(
      {NewAction(90s, 1h), NewOnAction({"b", "a"}), NewReset(0s, 0s, true), NewOnReset("Back.")});
  auto lines = [](const std::shared_ptr<has::Attribute>& a) { return a->Dump(); };
  auto action = lines(FindAction(t));
  ASSERT_EQ(action.size(), 2u);
  EXPECT_THAT(action[0], testing::EndsWith(" *attr.Action After: 1m30s Jitter: 1h0m0s"));
  EXPECT_THAT(action[1], testing::MatchesRegex("    0x0 event.Cancel"));
  FindAction(t)->DoAction();
  EXPECT_THAT(lines(FindAction(t))[1], testing::MatchesRegex("    0x[0-9a-f]+ event.Cancel"));
  EXPECT_THAT(lines(FindReset(t))[0],
              testing::EndsWith(" *attr.Reset After: 0s Jitter: 0s Spawn: true"));
  EXPECT_THAT(lines(FindOnAction(t)), ElementsAre(testing::EndsWith(" *attr.OnAction 2 actions:"),
                                                  "    #0: \"b\"", "    #1: \"a\""));
  EXPECT_THAT(lines(FindOnReset(t)), ElementsAre(testing::EndsWith(" *attr.OnReset \"Back.\"")));
  t->Free();
}

}  // namespace
}  // namespace attr
