#include "attr/thing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/find.h"
#include "attr/internal/uid.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/player.h"
#include "config/settings.h"
#include "logging/log.h"

namespace attr {
namespace {

using Attrs = std::vector<std::shared_ptr<has::Attribute>>;

TEST(UIDSourceTest, CountsInBase36FromZero) {
  const struct {
    int nth;  // 1 = the first UID handed out
    std::string_view want;
  } cases[] = {
      {1, "#UID-0"},   {10, "#UID-9"},  {11, "#UID-A"},     {36, "#UID-Z"},
      {37, "#UID-10"}, {73, "#UID-20"}, {1297, "#UID-100"},
  };
  internal::UIDSource source;
  std::vector<std::string> uids;
  for (int i = 0; i < 1297; ++i) uids.push_back(source.Next());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nth);
    EXPECT_EQ(uids[c.nth - 1], c.want);
  }
}

TEST(UIDSourceTest, NeverRepeatsAcrossThreads) {
  internal::UIDSource source;
  constexpr int threads = 4, each = 2000;
  std::vector<std::vector<std::string>> got(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < each; ++i) got[t].push_back(source.Next());
    });
  }
  for (auto& w : workers) w.join();
  std::set<std::string> all;
  for (const auto& g : got) all.insert(g.begin(), g.end());
  EXPECT_EQ(all.size(), std::size_t{threads * each});
}

// An alias keeps its Thing's UID as a number: every UID must read back as
// the number that wrote it, and no other text may read as a UID.
TEST(UIDSourceTest, ReadsBackOnlyTheTextItWrites) {
  for (const std::uint64_t n : {std::uint64_t{0}, std::uint64_t{35}, std::uint64_t{36},
                                std::uint64_t{1} << 40, UINT64_MAX}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(internal::ParseUID(internal::UIDText(n).Get()), n);
  }
  EXPECT_EQ(internal::UIDText(UINT64_MAX).Get(), "#UID-3W5E11264SGSF");
  for (const std::string_view bad : {"", "#UID-", "#UID-0A", "#UID-a", "#uid-1", "UID-1", "#UID-1 ",
                                     "#UID-3W5E11264SGSG", "#UID-10000000000000"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(internal::ParseUID(bad), std::nullopt);
  }
}

TEST(ThingTest, NewThingsTakeConsecutiveUIDs) {
  const auto a = NewThing(), b = NewThing();
  ASSERT_TRUE(a->UID().starts_with("#UID-"));
  ASSERT_TRUE(b->UID().starts_with("#UID-"));
  EXPECT_EQ(std::stoull(a->UID().substr(5), nullptr, 36) + 1,
            std::stoull(b->UID().substr(5), nullptr, 36));
  a->Free();
  b->Free();
}

TEST(ThingCountTest, FollowsCreateCopyNotUniqueAndFree) {
  const auto start = ThingCount();
  const auto t = NewThing({NewName("knife")});
  EXPECT_EQ(ThingCount(), start + 1);
  const auto copy = t->Copy();
  EXPECT_EQ(ThingCount(), start + 2);
  EXPECT_NE(copy->UID(), t->UID());

  t->NotUnique();
  EXPECT_EQ(t->UID(), "");
  EXPECT_EQ(ThingCount(), start + 1);
  t->NotUnique();
  t->Free();
  EXPECT_EQ(ThingCount(), start + 1);

  copy->Free();
  EXPECT_EQ(ThingCount(), start);
  EXPECT_FALSE(copy->UID().empty()) << "the UID stays after Free";
}

TEST(ThingCountTest, SecondFreeWarnsWithoutLoweringTheCountAgain) {
  const auto t = NewThing({NewName("knife")});
  const auto start = ThingCount();
  t->Free();
  EXPECT_EQ(ThingCount(), start - 1);
  EXPECT_TRUE(t->Attrs().empty());

  logging::Capture cap;
  t->Free();
  EXPECT_TRUE(cap.Contains("Warning, already freed: " + t->String()));
  EXPECT_EQ(ThingCount(), start - 1);
}

TEST(ThingCountTest, CopyOfContainerCountsEveryThingInside) {
  const auto box = NewThing({NewName("box"), NewInventory(NewThing(), NewThing())});
  const auto start = ThingCount();
  const auto copy = box->Copy();
  EXPECT_EQ(ThingCount(), start + 3);

  std::set<std::string> uids{box->UID()};
  for (const auto& t : FindInventory(box)->Contents()) uids.insert(t->UID());
  uids.insert(copy->UID());
  for (const auto& t : FindInventory(copy)->Contents()) uids.insert(t->UID());
  EXPECT_EQ(uids.size(), 6u);
  copy->Free();
  box->Free();
}

class UnmarshalTest : public testing::Test {
 protected:
  void SetUp() override { RegisterMarshalers(); }
};

TEST_F(UnmarshalTest, SkipsIgnoredFieldsAndLogsUnknownOnes) {
  const recordjar::Record record = {
      {"REF", "KNIFE"},    {"LOCATION", "HALL"},  {"ZONELINKS", "A→B"},
      {"NAME", "a knife"}, {"SHARPNESS", "high"},
  };
  const struct {
    int recordNumber;
    std::string_view line;
  } cases[] = {{7, "[Record: 7] Unknown attribute: SHARPNESS"},
               {-1, "Unknown attribute: SHARPNESS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordNumber);
    logging::Capture cap;
    const auto t = NewThing();
    t->Unmarshal(c.recordNumber, record);
    ASSERT_EQ(t->Attrs().size(), 1u);
    EXPECT_EQ(FindName(t)->GetName("?"), "a knife");
    const auto lines = cap.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.line);
    t->Free();
  }
}

TEST_F(UnmarshalTest, IgnoredFieldsMatchInAnyCase) {
  logging::Capture cap;
  const auto t = NewThing();
  // "ſ" upper-cases to "S".
  t->Unmarshal(
      -1, {{"Ref", "KNIFE"}, {"zonelinks", "A→B"}, {"ZONELINK", "A→B"}, {"ZONELINK\u017F", "A→B"}});
  EXPECT_TRUE(t->Attrs().empty());
  EXPECT_THAT(cap.Lines(), testing::ElementsAre("Unknown attribute: ZONELINK"));
  t->Free();
}

TEST_F(UnmarshalTest, EachRegisteredFieldGivesItsOwnAttribute) {
  const auto t = NewThing();
  t->Unmarshal(0, {{"ALIAS", "KNIFE"}, {"ALIASES", "BLADE"}});
  EXPECT_EQ(t->Attrs().size(), 2u);
  t->Free();
}

TEST_F(UnmarshalTest, FieldsWhosePrototypeYieldsNothingAddNothing) {
  AddMarshaler(NewLocate(nullptr), {"locate"});
  AddMarshaler(NewPlayer(nullptr), {"player"});
  logging::Capture cap;
  const auto t = NewThing();
  t->Unmarshal(0, {{"LOCATE", "HALL"}, {"PLAYER", ""}});
  EXPECT_TRUE(t->Attrs().empty());
  EXPECT_TRUE(cap.Lines().empty());
  t->Free();
}

TEST(ThingTest, RemoveGoesByIdentityAndClearsTheParent) {
  const auto first = NewName("knife"), second = NewName("knife"), stranger = NewName("knife");
  const auto t = NewThing({first, second});
  t->Remove({stranger});
  EXPECT_EQ(t->Attrs(), (Attrs{first, second}));

  t->Remove({second});
  EXPECT_EQ(t->Attrs(), (Attrs{first}));
  EXPECT_EQ(second->Parent(), nullptr);
  EXPECT_EQ(first->Parent(), t);
  t->Free();
  EXPECT_EQ(first->Parent(), nullptr);
}

TEST(ThingTest, RemoveOfATwiceAddedAttributeTakesTheLastEntry) {
  const auto name = NewName("knife");
  const auto desc = NewDescription("sharp");
  const auto t = NewThing({name, desc, name});
  t->Remove({name});
  EXPECT_EQ(t->Attrs(), (Attrs{name, desc}));
  t->Free();
}

TEST(ThingTest, MarshalWritesRefButNotLocateOrPlayer) {
  const auto t =
      NewThing({NewName("Alice"), NewLocate(nullptr), NewPlayer(nullptr), NewDescription("Tall.")});
  const auto record = t->Marshal();
  EXPECT_EQ(record,
            (recordjar::Record{{"ref", t->UID()}, {"name", "Alice"}, {"description", "Tall."}}));
  t->Free();
}

TEST(ThingTest, MarshalLetsALaterAttributeReplaceAField) {
  const auto t = NewThing({NewName("first"), NewName("second")});
  EXPECT_EQ(t->Marshal().at("name"), "second");
  t->Free();
}

TEST(ThingTest, CollectableUntilOriginsAreSet) {
  const auto knife = NewThing({NewName("knife")});
  EXPECT_TRUE(knife->Collectable());
  const auto hall = NewThing({NewInventory(knife)});
  EXPECT_TRUE(knife->Collectable());
  hall->SetOrigins();
  EXPECT_FALSE(knife->Collectable());
  EXPECT_TRUE(hall->Collectable()) << "the hall itself is nowhere";
  hall->Free();
}

TEST(ThingTest, StringAndDumpIndentEachLevel) {
  const auto t = NewThing({NewName("knife")});
  const auto s = t->String();
  EXPECT_TRUE(s.starts_with("0x")) << s;
  EXPECT_TRUE(s.ends_with(" *attr.Thing " + t->UID())) << s;

  const auto lines = t->Dump();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  " + s + ", collectable: true, 1 attributes:");
  EXPECT_TRUE(lines[1].starts_with("    0x")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(" *attr.Name: \"knife\"")) << lines[1];
  t->Free();
}

TEST(ThingTest, ThingAtFindsOnlyLiveThings) {
  int notAThing = 0;
  EXPECT_EQ(ThingAt(reinterpret_cast<std::uintptr_t>(&notAThing)), nullptr);
  std::uintptr_t address;
  {
    const auto t = NewThing();
    address = reinterpret_cast<std::uintptr_t>(static_cast<has::Thing*>(t.get()));
    EXPECT_EQ(ThingAt(address), t);
    EXPECT_EQ(t->String().substr(0, t->String().find(' ')), fmt::format("{:#x}", address));
  }
  EXPECT_EQ(ThingAt(address), nullptr);
}

TEST(ThingTest, DebugThingsLogsCreationAndFinalizing) {
  config::Debug.Things = true;
  logging::Capture cap;
  std::string s;
  {
    const auto t = NewThing({NewName("a \"sharp\" knife")});
    s = t->String();
    EXPECT_TRUE(cap.Contains("NewThing: " + s + ": \"a \\\"sharp\\\" knife\""));
    EXPECT_FALSE(cap.Contains("Finalizing"));
  }
  config::Debug.Things = false;
  EXPECT_TRUE(cap.Contains("Finalizing: " + s));
}

}  // namespace
}  // namespace attr
