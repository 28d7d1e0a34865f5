#include "attr/door.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/event_testing.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/thing.h"
#include "logging/log.h"

namespace attr {
namespace {

using namespace std::chrono_literals;
using ThingPtr = std::shared_ptr<has::Thing>;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;

// Locations A and B, A's east exit leading to B and B's west one back, and
// a door Thing in A.
class DoorTest : public EventTest {
 protected:
  ThingPtr a = location("A");
  ThingPtr b = location("B");

  DoorTest() { FindExits(a)->AutoLink(East, FindInventory(b)); }

  static ThingPtr location(std::string_view name) {
    return NewThing({NewName(name), NewInventory(), NewExits()});
  }
  // A narrative door Thing in `where` (placed and with its origin recorded).
  static ThingPtr door(const ThingPtr& where, std::shared_ptr<Door> d) {
    auto t = NewThing({NewName("the oak door"), NewAlias({"DOOR"}), NewNarrative(), std::move(d)});
    auto inv = FindInventory(where);
    inv->Add(t);
    t->SetOrigins();
    inv->Enable(t);
    return t;
  }
  static std::string veto(const ThingPtr& t, std::string_view word) {
    auto v = FindVetoes(t)->Check({word});
    return v ? v->Message() : "none";
  }
  static std::string description(const ThingPtr& t) {
    auto all = FindAllDescription(t);
    return all.empty() ? "none" : all.back()->GetDescription();
  }
};

TEST_F(DoorTest, OtherSideSharesStateFacingBack) {
  auto inA = door(a, NewDoor(East, false, 0s, 0s));
  FindDoor(inA)->OtherSide();
  FindDoor(inA)->OtherSide();  // once only
  const auto inB = FindInventory(b)->Narratives();
  ASSERT_EQ(inB.size(), 1u);
  const auto& other = inB[0];
  EXPECT_NE(other->UID(), inA->UID());
  EXPECT_EQ(FindDoor(other)->GetDirection(), West);
  EXPECT_TRUE(FindDoor(other)->Closed());
  EXPECT_FALSE(other->Collectable());
  EXPECT_TRUE(FindAlias(other)->HasAlias("DOOR"));

  FindDoor(other)->Open();
  EXPECT_TRUE(FindDoor(inA)->Opened());
  EXPECT_EQ(description(inA), "It is open.");
  FindDoor(inA)->Close();
  EXPECT_EQ(description(other), "It is closed.");
}

TEST_F(DoorTest, ClosedDoorVetoesItsOwnDirectionOnEachSide) {
  auto inA = door(a, NewDoor(East, false, 0s, 0s));
  FindDoor(inA)->OtherSide();
  const auto inB = FindInventory(b)->Narratives().at(0);
  const struct {
    ThingPtr side;
    std::string_view word;
    std::string want;
  } cases[] = {
      {inA, "E", "You cannot go east, the oak door is blocking your way."},
      {inA, "EAST", "You cannot go east, the oak door is blocking your way."},
      {inA, "N", "none"},
      {inA, "W", "none"},
      {inA, "DOOR", "none"},
      {inB, "W", "You cannot go west, the oak door is blocking your way."},
      {inB, "E", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(veto(c.side, c.word), c.want);
  }
  EXPECT_EQ(FindVetoes(inA)->Check({"E"})->Command(), "E");
  FindDoor(inB)->Open();
  EXPECT_EQ(veto(inA, "E"), "none");
  EXPECT_EQ(veto(inB, "W"), "none");
  EXPECT_EQ(veto(NewThing({NewDoor(North, false, 0s, 0s)}), "N"),
            "You cannot go north, something is blocking your way.");
}

TEST_F(DoorTest, ChangeFromInitialStateArmsReturnEvent) {
  auto closed = door(a, NewDoor(East, false, 1min, 0s));
  auto open = door(b, NewDoor(West, true, 0s, 30s));
  logging::Capture log;

  FindDoor(closed)->Open();
  FindDoor(closed)->Open();  // already open: nothing
  EXPECT_THAT(Queued(log), ElementsAre(Quoted("CLOSE " + closed->UID())));
  EXPECT_TRUE(log.Contains("Event queued in 1m0s for " + closed->String()));
  FindDoor(closed)->Close();  // back to its initial state: cancelled, nothing queued
  EXPECT_THAT(Cancelled(log), ElementsAre(Quoted("CLOSE " + closed->UID())));

  FindDoor(open)->Close();
  FindDoor(open)->Open();
  EXPECT_THAT(Queued(log),
              ElementsAre(Quoted("CLOSE " + closed->UID()), Quoted("OPEN " + open->UID())));
  EXPECT_EQ(Cancelled(log).size(), 2u);
}

TEST_F(DoorTest, FreeCancelsReturnEvent) {
  auto d = door(a, NewDoor(East, false, 1min, 0s));
  FindDoor(d)->Open();
  logging::Capture log;
  d->Free();
  EXPECT_THAT(Cancelled(log), ElementsAre(Quoted("CLOSE " + d->UID())));
}

TEST_F(DoorTest, ZeroResetNeverQueues) {
  auto d = door(a, NewDoor(East, false, 0s, 0s));
  logging::Capture log;
  FindDoor(d)->Open();
  FindDoor(d)->Close();
  FindDoor(d)->Open();
  EXPECT_THAT(Queued(log), IsEmpty());
}

TEST_F(DoorTest, OneSidedDoorsLogWhy) {
  const auto count = ThingCount();
  logging::Capture log;
  NewDoor(East, false, 0s, 0s)->OtherSide();
  FindDoor(NewThing({NewName("a hatch"), NewDoor(East, false, 0s, 0s)}))->OtherSide();
  auto room = NewThing({NewInventory()});
  door(room, NewDoor(East, false, 0s, 0s));
  FindDoor(FindInventory(room)->Narratives().at(0))->OtherSide();
  auto nowhere = door(a, NewDoor(North, false, 0s, 0s));
  FindDoor(nowhere)->OtherSide();
  FindDoor(nowhere)->OtherSide();  // marked: not tried again
  EXPECT_THAT(log.Lines(),
              ElementsAre("Door attribute has no parent",
                          "Parent of door \"a hatch\" is nowhere, cannot create other side",
                          "Parent of door \"the oak door\" has no exits, cannot create other side",
                          "There is no exit \"north\" for Door \"the oak door\" to block, cannot "
                          "add other side"));
  EXPECT_THAT(FindInventory(b)->Narratives(), IsEmpty());
  EXPECT_EQ(ThingCount(), count + 4);  // the dropped copies are not counted
}

TEST_F(DoorTest, CopyStartsInitialAndUnpaired) {
  auto inA = door(a, NewDoor(East, false, 1min, 0s));
  FindDoor(inA)->Open();
  auto copy = std::dynamic_pointer_cast<Door>(FindDoor(inA)->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Closed());
  EXPECT_EQ(copy->GetDirection(), East);
  EXPECT_TRUE(FindDoor(inA)->Opened());
  // Unpaired: the copy makes its own other side.
  auto placed = door(a, copy);
  copy->OtherSide();
  EXPECT_EQ(FindInventory(b)->Narratives().size(), 1u);
  FindDoor(inA)->Close();
  EXPECT_TRUE(FindDoor(placed)->Closed());
}

TEST_F(DoorTest, FieldRoundTrip) {
  logging::Capture log;
  const auto proto = NewDoor(North, false, 0s, 0s);
  const struct {
    std::string raw, want;
    has::Direction direction;
    bool open;
  } cases[] = {
      {"EXIT→E OPEN→TRUE RESET→1m JITTER→30s", "EXIT→EAST JITTER→30S OPEN→TRUE RESET→1M", East,
       true},
      {"exit→up open", "EXIT→UP JITTER→0S OPEN→TRUE RESET→0S", Up, true},
      {"", "EXIT→NORTH JITTER→0S OPEN→FALSE RESET→0S", North, false},
      {"EXIT→SIDEWAYS", "EXIT→NORTH JITTER→0S OPEN→FALSE RESET→0S", North, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    auto d = std::dynamic_pointer_cast<Door>(proto->Unmarshal(c.raw));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetDirection(), c.direction);
    EXPECT_EQ(d->Opened(), c.open);
    EXPECT_EQ(d->Marshal(), (has::Field{"door", c.want}));
    EXPECT_EQ(proto->Unmarshal(c.want)->Marshal().second, c.want);
  }
  EXPECT_THAT(log.Lines(), IsEmpty());
  proto->Unmarshal("EXIT→E HINGE→LEFT");
  EXPECT_THAT(log.Lines(), ElementsAre("Door.unmarshal unknown attribute: \"HINGE\": \"LEFT\""));
}

TEST_F(DoorTest, DumpShowsDirectionAndSharedState) {
  auto d = NewDoor(East, true, 1min, 0s);
  const auto lines = d->Dump();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], EndsWith(" *attr.Door Exit: \"east\""));
  EXPECT_THAT(lines[1],
              EndsWith(" *attr.state Reset: \"1m0s\" Jitter: \"0s\" Init: true Open: true"));
  EXPECT_TRUE(lines[1].starts_with("    0x"));
  EXPECT_EQ(lines[2], "    0x0 event.Cancel");
}

}  // namespace
}  // namespace attr
