#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "attr/exits.h"
#include "attr/find.h"
#include "attr/nesting.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "logging/log.h"
#include "zones/fixtures.h"
#include "zones/zones.h"

namespace zones {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;

class LoadTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { attr::RegisterMarshalers(); }
  void SetUp() override { config::Server.DataDir = dir.path.string(); }
  void TearDown() override {
    Reset();
    config::testing::ResetSettings();
  }

  void Write(std::string_view file, std::string_view content) {
    dir.Write("zones/" + std::string(file), content);
  }

  // The location `ref` of the kept zone `zone`.
  std::shared_ptr<has::Thing> Location(const std::string& zone, const std::string& ref) {
    return Zones().at(zone).locations.at(ref).thing;
  }

  static std::string NameOf(const std::shared_ptr<has::Thing>& t) {
    return attr::FindName(t)->GetName("?");
  }

  // The names of the enabled items of `t`'s inventory, in order.
  static std::vector<std::string> Items(const std::shared_ptr<has::Thing>& t) {
    std::vector<std::string> names;
    for (const auto& item : attr::FindInventory(t)->Contents()) names.push_back(NameOf(item));
    return names;
  }

  config::testing::TempDir dir;
  logging::Capture cap;
};

TEST_F(LoadTest, NoZoneFilesGiveTheVoid) {
  Load();

  ASSERT_THAT(Zones(), SizeIs(1));
  const auto& z = Zones().at("VOID");
  ASSERT_THAT(z.locations, SizeIs(1));
  const auto& v = z.locations.at("VOID");
  EXPECT_THAT(v.record, IsEmpty());
  EXPECT_EQ(NameOf(v.thing), "The Void");
  EXPECT_FALSE(attr::FindExits(v.thing)->Found());
  const auto descriptions = attr::FindAllDescription(v.thing);
  ASSERT_THAT(descriptions, SizeIs(1));
  EXPECT_EQ(
      descriptions[0]->GetDescription(),
      "You are in a dark void. Around you nothing. No stars, no light, no heat and no sound.");

  const auto inv = attr::FindInventory(v.thing);
  EXPECT_EQ(attr::PickStart(), inv);
  ASSERT_THAT(inv->Narratives(), SizeIs(1));
  EXPECT_THAT(inv->Contents(), IsEmpty());
  const auto nothing = inv->Narratives()[0];
  EXPECT_EQ(NameOf(nothing), "the void");
  EXPECT_TRUE(attr::FindAlias(nothing)->HasAlias("VOID"));
  const auto veto = attr::FindVetoes(nothing)->Check({"EXAMINE"});
  ASSERT_NE(veto, nullptr);
  EXPECT_EQ(veto->Message(), "You try to examine the void but there is nothing to examine.");

  const auto pattern = (dir.path / "zones" / "*.ykd").string();
  EXPECT_TRUE(cap.Contains("Searching for zones matching: " + pattern));
  EXPECT_TRUE(cap.Contains("Finished loading 1 zones."));
}

TEST_F(LoadTest, EmptyAndUnreadableFilesAreNotKept) {
  Write("a.ykd", "Zone: Nothing here\nRef: NOTHING\n");
  Write("b.ykd", "// only a comment\n%%\n");
  std::filesystem::create_symlink(dir.path / "missing", dir.path / "zones" / "c.ykd");
  Write("d.txt", "Ref: L1\nExits:\n");  // not a zone file

  Load();

  EXPECT_TRUE(cap.Contains("Ignoring empty zone: a.ykd"));
  EXPECT_TRUE(cap.Contains("Ignoring empty zone: b.ykd"));
  EXPECT_TRUE(cap.Contains("Error loading c.ykd: No such file or directory"));
  EXPECT_FALSE(cap.Contains("d.txt"));
  EXPECT_THAT(Zones(), SizeIs(1));
  EXPECT_TRUE(Zones().contains("VOID"));
}

TEST_F(LoadTest, FileWithoutHeaderLoadsItsFirstRecord) {
  Write("a.ykd",
        "Ref: L1\nExits:\nName: the hall\n%%\n"
        "Name: no reference\n%%\n"
        "Ref: L2\nExits:\nBogus: 1\n");

  Load();

  ASSERT_TRUE(Zones().contains("ZONE_0"));
  const auto& z = Zones().at("ZONE_0");
  EXPECT_EQ(z.name, "Unknown");
  EXPECT_THAT(z.locations, SizeIs(2));
  EXPECT_EQ(NameOf(Location("ZONE_0", "L1")), "the hall");
  EXPECT_TRUE(cap.Contains("Loading a.ykd: Unknown (ZONE_0)"));
  EXPECT_TRUE(cap.Contains("[Record 1]: Not added to zone, no reference found"));
  EXPECT_TRUE(cap.Contains("[Record: 2] Unknown attribute: BOGUS"));
  EXPECT_TRUE(cap.Contains("Loaded a.ykd: Unknown (ZONE_0)"));
  EXPECT_TRUE(cap.Contains("Finished loading 1 zones."));
}

TEST_F(LoadTest, HeaderNamesTheZoneAndIsNotCounted) {
  Write("a.ykd", "Zone: The City\nRef: city\nName: ignored\n%%\nRef: L1\nExits:\n%%\nName: x\n");
  Write("b.ykd", "Ref: L1\nExits:\n");

  Load();

  EXPECT_THAT(Zones(), SizeIs(2));
  EXPECT_EQ(Zones().at("CITY").name, "The City");
  EXPECT_TRUE(Zones().contains("ZONE_1"));  // the second zone kept
  EXPECT_TRUE(cap.Contains("Loading a.ykd: The City (CITY)"));
  EXPECT_TRUE(cap.Contains("[Record 1]: Not added to zone, no reference found"));
  EXPECT_TRUE(cap.Contains("Finished loading 2 zones."));
}

TEST_F(LoadTest, LaterZoneWithTheSameReferenceReplacesTheEarlier) {
  Write("a.ykd", "Zone: First\nRef: Z\n%%\nRef: L1\nExits:\n");
  Write("b.ykd", "Zone: Second\nRef: Z\n%%\nRef: L2\nExits:\n");

  Load();

  ASSERT_THAT(Zones(), SizeIs(1));
  EXPECT_EQ(Zones().at("Z").name, "Second");
  EXPECT_TRUE(Zones().at("Z").locations.contains("L2"));
}

TEST_F(LoadTest, DuplicateReferencesAreLoggedAndTheLaterWins) {
  Write("a.ykd",
        "Ref: L1\nExits:\nName: first\n%%\n"
        "Ref: L1\nExits:\nName: second\nInventory: BALL\n%%\n"
        "Ref: BALL\nName: red ball\n%%\n"
        "Ref: BALL\nName: blue ball\n");

  Load();

  EXPECT_TRUE(cap.Contains("[Record 1] Warning: overwriting duplicate location reference L1"));
  EXPECT_TRUE(cap.Contains("[Record 3] Warning: overwriting duplicate reference reference BALL"));
  const auto l1 = Location("ZONE_0", "L1");
  EXPECT_EQ(NameOf(l1), "second");
  EXPECT_THAT(Items(l1), ElementsAre("blue ball"));
}

TEST_F(LoadTest, CopiesOfATemplateAreIndependentAndTheTemplateIsInNone) {
  Write("a.ykd",
        "Ref: L1\nExits:\nInventory: BALL\n%%\n"
        "Ref: L2\nExits:\n%%\n"
        "Ref: BALL\nName: ball\nLocation: L2\n");
  const auto before = attr::ThingCount();

  Load();

  const auto l1 = attr::FindInventory(Location("ZONE_0", "L1"));
  const auto l2 = attr::FindInventory(Location("ZONE_0", "L2"));
  ASSERT_THAT(l1->Contents(), SizeIs(1));
  ASSERT_THAT(l2->Contents(), SizeIs(1));
  const auto a = l1->Contents()[0];
  const auto b = l2->Contents()[0];
  EXPECT_NE(a, b);
  EXPECT_NE(a->UID(), b->UID());
  EXPECT_FALSE(a->UID().empty());
  EXPECT_FALSE(b->UID().empty());
  EXPECT_EQ(attr::FindLocate(a)->Origin(), l1);
  EXPECT_EQ(attr::FindLocate(b)->Origin(), l2);
  EXPECT_FALSE(a->Collectable());
  // Two locations and two copies are counted; the template is not.
  EXPECT_EQ(attr::ThingCount() - before, 4);
}

TEST_F(LoadTest, TemplatesComposeIntoOneCopyPerPlace) {
  Write("a.ykd",
        "Ref: L1\nExits:\nInventory: BAG\n%%\n"
        "Ref: BAG\nName: bag\n%%\n"  // no inventory of its own
        "Ref: BALL\nName: ball\nLocation: BAG\n%%\n"
        "Ref: BOX\nName: box\nInventory: BALL\n");

  Load();

  const auto l1 = Location("ZONE_0", "L1");
  EXPECT_THAT(Items(l1), ElementsAre("bag"));
  const auto bag = attr::FindInventory(l1)->Contents()[0];
  ASSERT_TRUE(attr::FindInventory(bag)->Found());
  EXPECT_THAT(Items(bag), ElementsAre("ball"));
  const auto ball = attr::FindInventory(bag)->Contents()[0];
  EXPECT_EQ(attr::FindLocate(ball)->Origin(), attr::FindInventory(bag));
  EXPECT_EQ(attr::FindInventory(bag)->Outermost(), attr::FindInventory(l1));
}

TEST_F(LoadTest, RecursivePlacementsAreRefused) {
  const struct {
    std::string_view name, zone, refused;
  } cases[] = {
      {"itself by inventory", "Ref: A\nInventory: A\n",
       "Recursive Inventory reference: cannot put A into A"},
      {"itself by location", "Ref: A\nLocation: A\n",
       "Recursive Location reference: cannot put A into A"},
      {"each other by inventory", "Ref: A\nInventory: B\n%%\nRef: B\nInventory: A\n",
       "Recursive Inventory reference: cannot put A into B"},
      {"each other by location", "Ref: A\nLocation: B\n%%\nRef: B\nLocation: A\n",
       "Recursive Location reference: cannot put B into A"},
      {"inventory then location",
       "Ref: A\nInventory: B\n%%\nRef: B\n%%\nRef: C\nLocation: B\nInventory: A\n",
       "Recursive Location reference: cannot put C into B"},
      // D ends up last in C, yet it still lies within A through B: closing
      // that circle would make every copy of A endless.
      {"through a shared template",
       "Ref: A\nInventory: B\n%%\nRef: B\nInventory: D\n%%\nRef: C\nInventory: D\n%%\n"
       "Ref: D\nInventory: A\n",
       "Recursive Inventory reference: cannot put A into D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logging::Capture log;
    Write("a.ykd", "Ref: L1\nExits:\nInventory: A B C D\n%%\n" + std::string(c.zone));
    Load();
    EXPECT_TRUE(log.Contains(c.refused));
    EXPECT_TRUE(log.Contains("Finished loading 1 zones."));
    Reset();
  }
}

TEST_F(LoadTest, NestingDeeperThanTheLimitIsRefused) {
  config::Inventory.MaxDepth = 3;
  const struct {
    std::string_view name, zone, refused;
  } cases[] = {
      {"by inventory",
       "Ref: A\nInventory: B\n%%\nRef: B\nInventory: C\n%%\nRef: C\nInventory: D\n%%\nRef: D\n",
       "Nesting too deep: cannot put D into C, Inventory.MaxDepth is 3"},
      {"by location",
       "Ref: A\n%%\nRef: B\nLocation: A\n%%\nRef: C\nLocation: B\n%%\nRef: D\nLocation: C\n",
       "Nesting too deep: cannot put D into C, Inventory.MaxDepth is 3"},
      // D is placed through the shallow C, which leaves it four levels deep
      // in A: the copy of A is what the limit refuses.
      {"through a shared template",
       "Ref: A\nInventory: B\n%%\nRef: B\nInventory: D\n%%\nRef: C\nInventory: D\n%%\n"
       "Ref: D\nInventory: E\n%%\nRef: E\n",
       "Nesting too deep: cannot put A into L1, Inventory.MaxDepth is 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logging::Capture log;
    Write("a.ykd", "Ref: L1\nExits:\nInventory: A\n%%\n" + std::string(c.zone));
    Load();
    EXPECT_TRUE(log.Contains(c.refused));
    EXPECT_TRUE(log.Contains("Finished loading 1 zones."));
    const auto room = Location("ZONE_0", "L1");
    EXPECT_LE(attr::Height(room, 10), 3u);
    Reset();
  }
}

// Copying and freeing such a chain used to recurse once per level and
// overflowed the stack.
TEST_F(LoadTest, AChainOfManyTemplatesLoadsCutToTheLimit) {
  std::string zone = "Ref: L1\nExits:\nInventory: T0\n";
  for (int i = 0; i < 25000; ++i) {
    zone += "%%\nRef: T" + std::to_string(i) + "\nInventory: T" + std::to_string(i + 1) + "\n";
  }
  Write("a.ykd", zone);
  Load();
  EXPECT_TRUE(cap.Contains("Nesting too deep: cannot put "));
  EXPECT_TRUE(cap.Contains("Finished loading 1 zones."));
  const auto room = Location("ZONE_0", "L1");
  ASSERT_EQ(attr::FindInventory(room)->Contents().size(), 1u);
  EXPECT_LE(attr::Height(room, 1000), 64u);
}

// Opening a FIFO named like a zone file used to block start-up for ever.
// Copying a diamond of 20 levels made 2.1 million Things and took a
// gigabyte; 26 levels ran out of memory.
TEST_F(LoadTest, DiamondOfSharedTemplatesIsRefusedBeforeCopying) {
  const struct {
    int levels;
    std::string_view size;
  } cases[] = {{20, "2097151"}, {26, "134217727"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    Write("diamond.ykd", fixtures::Diamond(c.levels));
    const auto before = attr::ThingCount();

    Load();

    EXPECT_TRUE(cap.Contains(fmt::format(
        "Too many things: a copy of A0 makes {}, Inventory.MaxCopyThings is 100000: not put into "
        "HALL (diamond.ykd, record 2, line 4)",
        c.size)));
    EXPECT_THAT(Items(Location("DIAMOND", "HALL")), IsEmpty());
    EXPECT_THAT(Items(Location("DIAMOND", "NOOK")), ElementsAre("a small box"));
    EXPECT_EQ(attr::ThingCount() - before, 3);  // the two locations and the box
    EXPECT_EQ(Zones().at("DIAMOND").sizes.at("A0").things, std::stoull(std::string(c.size)));
    Reset();
  }
}

// Each copy is weighed against the bound per copy and against what all
// copies of every zone made before it; a copy exactly at a bound is placed.
TEST_F(LoadTest, CopiesPastTheThingBoundsAreRefused) {
  config::Inventory.MaxCopyThings = 3;
  config::Inventory.MaxWorldThings = 7;
  Write("a.ykd",
        "Zone: A\nRef: A\n%%\n"
        "Ref: L1\nExits:\nInventory: BAG\n%%\n"
        "Ref: L2\nExits:\nInventory: BAG\n%%\n"
        "Ref: L3\nExits:\nInventory: BAG\n%%\n"
        "Ref: BAG\nName: a bag\nInventory: COIN PIN\n%%\n"
        "Ref: BIG\nName: a big bag\nInventory: BAG\nLocation: L3\n%%\n"
        "Ref: COIN\nName: a coin\n%%\n"
        "Ref: PIN\nName: a pin\nNarrative:\n");
  Write("b.ykd",
        "Zone: B\nRef: B\n%%\nRef: L1\nExits:\nInventory: COIN\n%%\nRef: COIN\nName: a coin\n");
  const auto before = attr::ThingCount();

  Load();

  const auto things = [](std::uint64_t n) { return Pair(_, Field(&TemplateSize::things, n)); };
  EXPECT_THAT(Zones().at("A").sizes, ElementsAre(things(3), things(4), things(1), things(1)));
  EXPECT_EQ(Zones().at("A").sizes.at("BIG").line, 20);
  EXPECT_THAT(Items(Location("A", "L1")), ElementsAre("a bag"));
  EXPECT_THAT(Items(Location("A", "L2")), ElementsAre("a bag"));
  EXPECT_THAT(Items(Location("A", "L3")), IsEmpty());
  EXPECT_THAT(Items(Location("B", "L1")), ElementsAre("a coin"));
  EXPECT_TRUE(
      cap.Contains("Too many things: a copy of BAG makes 3, 6 already placed, "
                   "Inventory.MaxWorldThings is 7: not "
                   "put into L3 (a.ykd, record 4, line 12)"));
  EXPECT_TRUE(cap.Contains(
      "Too many things: a copy of BIG makes 4, Inventory.MaxCopyThings is 3: not put into L3 "
      "(a.ykd, record 6, line 20)"));
  EXPECT_EQ(attr::ThingCount() - before, 4 + 7);  // the locations and the copies
}

TEST_F(LoadTest, FilesThatAreNotRegularAreSkipped) {
  Write("a.ykd", "Ref: L1\nExits:\n");
  ASSERT_EQ(::mkfifo((dir.path / "zones" / "b.ykd").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.path / "zones" / "c.ykd");
  Load();
  EXPECT_TRUE(cap.Contains("Skipping b.ykd: not a regular file"));
  EXPECT_TRUE(cap.Contains("Skipping c.ykd: not a regular file"));
  EXPECT_TRUE(cap.Contains("Finished loading 1 zones."));
  EXPECT_TRUE(Zones().at("ZONE_0").locations.contains("L1"));
}

TEST_F(LoadTest, BadReferencesAreLoggedAndSkipped) {
  Write("a.ykd",
        "Ref: L1\nExits: N→L2 SIDEWAYS→L2 E→NOWHERE\nInventory: GHOST L2\n%%\n"
        "Ref: L2\nExit: S→L1\n%%\n"  // singular: a location without links
        "Ref: BOX\nInventory: GHOST L1\nLocation: GHOST\n%%\n"
        "Ref: BALL\nLocation: PHANTOM L1\n");

  Load();

  EXPECT_TRUE(cap.Contains("Location L1: invalid direction ignored SIDEWAYS"));
  EXPECT_TRUE(cap.Contains("Location L1: cannot link east exit to missing ref NOWHERE"));
  EXPECT_TRUE(cap.Contains("Invalid Inventory reference: ref not found GHOST"));
  EXPECT_TRUE(cap.Contains("Invalid Inventory reference: ref not found L2"));
  EXPECT_TRUE(cap.Contains("Invalid Location reference, ref not found GHOST"));
  EXPECT_TRUE(cap.Contains("Invalid Inventory reference: ref not found PHANTOM"));
  const auto l1 = attr::FindExits(Location("ZONE_0", "L1"));
  const auto l2 = Location("ZONE_0", "L2");
  EXPECT_EQ(l1->LeadsTo(attr::North), attr::FindInventory(l2));
  EXPECT_EQ(attr::FindExits(l2)->LeadsTo(attr::South), nullptr);
  EXPECT_EQ(attr::FindInventory(Location("ZONE_0", "L1"))->Contents().size(), 1u);  // BALL
}

TEST_F(LoadTest, ExitsStayInTheirZoneWhileZoneLinksCross) {
  Write(
      "a.ykd",
      "Zone: City\nRef: CITY\n%%\n"
      "Ref: L1\nExits: E→L2\nZonelinks: E→FOREST:L2 W→FOREST:NOWHERE N→WOODS:L2 SIDEWAYS→FOREST:L2 "
      "S→\n");
  Write("b.ykd", "Zone: Forest\nRef: FOREST\n%%\nRef: L2\nExits:\nZonelinks: W→CITY:L1\n");

  Load();

  EXPECT_TRUE(cap.Contains("Location L1: cannot link east exit to missing ref L2"));
  EXPECT_TRUE(cap.Contains("Cannot zonelink CITY L1 (W), destination not found: FOREST:NOWHERE "));
  EXPECT_TRUE(cap.Contains("Cannot zonelink CITY L1 (N), destination not found: WOODS:L2 "));
  EXPECT_TRUE(cap.Contains("Cannot zonelink from zone: CITY ref: L1, invalid direction: SIDEWAYS"));
  const auto city = Location("CITY", "L1");
  const auto forest = Location("FOREST", "L2");
  EXPECT_EQ(attr::FindExits(city)->LeadsTo(attr::East), attr::FindInventory(forest));
  EXPECT_EQ(attr::FindExits(forest)->LeadsTo(attr::West), attr::FindInventory(city));
  EXPECT_THAT(Zones().at("CITY").locations.at("L1").record, IsEmpty());  // detagged
}

TEST_F(LoadTest, DefaultZoneReferenceCannotBeLinkedTo) {
  Write("a.ykd", "Ref: L1\nExits:\n");
  Write("b.ykd", "Zone: B\nRef: B\n%%\nRef: L1\nExits:\nZonelinks: N→ZONE_0:L1\n");

  Load();

  EXPECT_TRUE(cap.Contains("Cannot zonelink B L1 (N), destination not found: ZONE:0:L1 "));
  EXPECT_EQ(attr::FindExits(Location("B", "L1"))->LeadsTo(attr::North), nullptr);
}

TEST_F(LoadTest, DoorsGetTheirOtherSide) {
  Write("a.ykd",
        "Ref: L1\nExits: E→L2\nInventory: DOOR PAINTED\n%%\n"
        "Ref: L2\nExits: W→L1\n%%\n"
        "Ref: DOOR\nName: a wooden door\nNarrative:\nDoor: EXIT→E\n%%\n"
        "Ref: PAINTED\nName: a painted door\nNarrative:\nDoor: EXIT→N\n");

  Load();

  EXPECT_TRUE(cap.Contains(
      R"(There is no exit "north" for Door "a painted door" to block, cannot add other side)"));
  const auto here = attr::FindInventory(Location("ZONE_0", "L1"))->Narratives();
  const auto there = attr::FindInventory(Location("ZONE_0", "L2"))->Narratives();
  ASSERT_THAT(here, SizeIs(2));
  ASSERT_THAT(there, SizeIs(1));
  EXPECT_EQ(NameOf(there[0]), "a wooden door");
  EXPECT_EQ(attr::FindDoor(there[0])->GetDirection(), attr::West);
  const auto wooden = NameOf(here[0]) == "a wooden door" ? here[0] : here[1];
  EXPECT_NE(wooden->UID(), there[0]->UID());
  attr::FindDoor(there[0])->Open();
  EXPECT_TRUE(attr::FindDoor(wooden)->Opened());
}

TEST_F(LoadTest, TimedActionsStartOnceLoadingHasFinished) {
  config::Debug.Events = true;  // logs every event queued
  Write("a.ykd",
        "Ref: L1\nExits:\nInventory: CAT\n%%\n"
        "Ref: CAT\nName: a cat\nAction: AFTER→1h\nOnAction: The cat purrs.\n");

  Load();

  const auto lines = cap.Lines();
  const auto at = [&](std::string_view part) {
    return std::ranges::find_if(lines, [&](const auto& l) { return l.find(part) != l.npos; });
  };
  const auto queued = at("Event queued in ");
  ASSERT_NE(queued, lines.end());
  EXPECT_NE(queued->find("$ACTION The cat purrs."), std::string::npos) << *queued;
  EXPECT_GT(queued, at("Finished loading 1 zones."));
  EXPECT_EQ(
      std::ranges::count_if(lines, [](const auto& l) { return l.starts_with("Event queued"); }), 1);
}

TEST_F(LoadTest, HostileInputLoadsWithoutHarm) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
  Write("a.ykd", garbage);
  std::string duplicates;
  for (int i = 0; i < 100'000; ++i) duplicates += "Ref: T\n%%\n";
  Write("b.ykd", duplicates + "Ref: L1\nExits:\nInventory: T\n");
  Write("c.ykd", "Ref: L1\nExits:\nName: " + std::string(10 << 20, 'x') + "\n");

  Load();

  EXPECT_TRUE(cap.Contains("[Record 99999] Warning: overwriting duplicate reference reference T"));
  EXPECT_THAT(Items(Location("ZONE_0", "L1")), ElementsAre("?"));
  EXPECT_EQ(NameOf(Location("ZONE_1", "L1")).size(), 10u << 20);
}

}  // namespace
}  // namespace zones
