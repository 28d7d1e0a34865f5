#include "attr/exits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "recordjar/decode.h"

namespace attr {
namespace {

using InvPtr = std::shared_ptr<has::Inventory>;
using testing::ElementsAre;

// A location: a named Thing with an inventory and exits.
std::shared_ptr<has::Thing> location(std::string_view name) {
  return NewThing({NewName(name), NewInventory(), NewExits()});
}

InvPtr inv(const std::shared_ptr<has::Thing>& t) { return FindInventory(t); }

std::vector<std::vector<std::string>> ringNames(const std::vector<std::vector<InvPtr>>& rings) {
  std::vector<std::vector<std::string>> out;
  for (const auto& ring : rings) {
    out.emplace_back();
    for (const auto& i : ring) out.back().push_back(FindName(i->Parent())->GetName("?"));
  }
  return out;
}

TEST(ExitsTest, ReturnIsTheOppositeDirection) {
  const struct {
    has::Direction d, want;
  } cases[] = {{North, South}, {Northeast, Southwest},
               {East, West},   {Southeast, Northwest},
               {South, North}, {Southwest, Northeast},
               {West, East},   {Northwest, Southeast},
               {Up, Down},     {Down, Up}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.d));
    EXPECT_EQ(Return(c.d), c.want);
  }
}

TEST(ExitsTest, NormalizeDirectionAcceptsDirectionWords) {
  const struct {
    std::string_view word;
    has::Direction want;
  } cases[] = {
      {"N", North},
      {"n", North},
      {"NORTH", North},
      {"north", North},
      {"North", North},
      {"ne", Northeast},
      {"Southeast", Southeast},
      {"SW", Southwest},
      {"w", West},
      {"NORTHWEST", Northwest},
      {"Up", Up},
      {"u", Up},
      {"UP", Up},
      {" up ", Up},
      {"\tnOrTh ", North},
      {"d", Down},
      {"Down", Down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(NormalizeDirection(c.word), c.want);
    EXPECT_EQ(NewExits()->NormalizeDirection(c.word), c.want);
  }
}

TEST(ExitsTest, NormalizeDirectionRejectsOtherWords) {
  for (std::string_view word : {"upwards", "nor", "", "north east", "NNE", "up."}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(NormalizeDirection(word), std::nullopt);
    EXPECT_EQ(FindExits(nullptr)->NormalizeDirection(word), std::nullopt);
  }
}

TEST(ExitsTest, NamesDirections) {
  EXPECT_EQ(DirectionName(North), "north");
  EXPECT_EQ(DirectionName(Southwest), "southwest");
  EXPECT_EQ(NewExits()->ToName(Down), "down");
  EXPECT_EQ(DirectionName(10), "");
}

TEST(ExitsTest, ListNamesTheExitsInASentence) {
  auto there = inv(location("there"));
  const struct {
    std::string_view what;
    std::vector<has::Direction> links;
    std::string want;
  } cases[] = {
      {"none", {}, "You can see no immediate exits from here."},
      {"south", {South}, "The only exit you can see from here is south."},
      {"two", {West, Up}, "You can see exits west and up."},
      {"three", {Down, North, East}, "You can see exits north, east and down."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto exits = NewExits();
    for (auto d : c.links) exits->Link(d, there);
    EXPECT_EQ(exits->List(), c.want);
  }
  EXPECT_EQ(FindExits(NewThing())->List(), "You can see no immediate exits from here.");
}

class WithinTest : public testing::Test {
 protected:
  // A-B-C-D linked both ways.
  void SetUp() override {
    for (auto name : {"A", "B", "C", "D"}) line.push_back(location(name));
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      FindExits(line[i])->AutoLink(East, inv(line[i + 1]));
    }
  }
  std::vector<std::shared_ptr<has::Thing>> line;
};

TEST_F(WithinTest, RingsGrowOneMoveAtATimeWithoutGoingBack) {
  using Rings = std::vector<std::vector<std::string>>;
  auto a = inv(line[0]);
  EXPECT_EQ(ringNames(Within(2, a)), (Rings{{"A"}, {"B"}, {"C"}}));
  EXPECT_EQ(ringNames(Within(0, a)), (Rings{{"A"}}));
  EXPECT_EQ(ringNames(Within(-1, a)), (Rings{{"A"}}));
  EXPECT_EQ(ringNames(Within(5, a)), (Rings{{"A"}, {"B"}, {"C"}, {"D"}, {}, {}}));
  // East comes before west.
  EXPECT_EQ(ringNames(FindExits(line[1])->Within(1, inv(line[1]))), (Rings{{"B"}, {"C", "A"}}));
  EXPECT_EQ(ringNames(FindExits(nullptr)->Within(1, a)), (Rings{{"A"}, {"B"}}));
}

TEST_F(WithinTest, ALocationReachedTwiceStandsTwiceInItsRing) {
  // A diamond: A leads north to B and east to C; both lead on to D.
  auto d = location("D");
  auto b = location("B"), c = location("C");
  auto a = location("A");
  FindExits(a)->Link(North, inv(b));
  FindExits(a)->Link(East, inv(c));
  FindExits(b)->Link(East, inv(d));
  FindExits(c)->Link(North, inv(d));
  using Rings = std::vector<std::vector<std::string>>;
  EXPECT_EQ(ringNames(Within(2, inv(a))), (Rings{{"A"}, {"B", "C"}, {"D", "D"}}));
}

TEST(ExitsTest, AutoLinkAndAutoUnlinkWorkBothWays) {
  auto a = location("A"), b = location("B");
  auto scenery = NewThing({NewInventory()});
  auto exits = FindExits(a);
  exits->AutoLink(North, inv(b));
  EXPECT_EQ(exits->LeadsTo(North), inv(b));
  EXPECT_EQ(FindExits(b)->LeadsTo(South), inv(a));
  exits->AutoLink(Up, inv(scenery));  // no exits there: one way only
  EXPECT_EQ(exits->LeadsTo(Up), inv(scenery));
  EXPECT_THAT(exits->Surrounding(), ElementsAre(inv(b), inv(scenery)));

  exits->AutoUnlink(North);
  EXPECT_EQ(exits->LeadsTo(North), nullptr);
  EXPECT_EQ(FindExits(b)->LeadsTo(South), nullptr);
  exits->AutoUnlink(East);  // nothing there
  EXPECT_THAT(exits->Surrounding(), ElementsAre(inv(scenery)));
}

TEST(ExitsTest, MarshalNamesDirectionsAndDestinationUIDs) {
  auto a = location("A"), b = location("B"), c = location("C");
  auto exits = FindExits(a);
  exits->Link(North, inv(b));
  auto [one, value] = exits->Marshal();
  EXPECT_EQ(one, "exit");
  EXPECT_EQ(recordjar::decode::PairList(value),
            (std::map<std::string, std::string>{{"NORTH", b->UID()}}));

  exits->Link(Down, inv(c));
  auto [two, values] = exits->Marshal();
  EXPECT_EQ(two, "exits");
  EXPECT_EQ(recordjar::decode::PairList(values),
            (std::map<std::string, std::string>{{"DOWN", c->UID()}, {"NORTH", b->UID()}}));
}

TEST(ExitsTest, CopySharesDestinationsAndFreeClearsThem) {
  auto a = location("A"), b = location("B");
  auto exits = FindExits(a);
  exits->Link(West, inv(b));
  auto copy = std::dynamic_pointer_cast<has::Exits>(exits->Copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->LeadsTo(West), inv(b));
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_THAT(exits->Dump()[0], testing::EndsWith(" *attr.Exits -> west: B"));
  a->Free();
  EXPECT_EQ(exits->LeadsTo(West), nullptr);
  EXPECT_EQ(copy->LeadsTo(West), inv(b));
}

}  // namespace
}  // namespace attr
