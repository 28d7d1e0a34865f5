#include "attr/inventory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "attr/alias.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "recordjar/decode.h"
#include "text/unicode.h"

namespace attr {
namespace {

using ThingPtr = std::shared_ptr<has::Thing>;
using testing::ElementsAre;
using testing::HasSubstr;

class InventoryTest : public testing::Test {
 protected:
  static ThingPtr item(std::string_view name) {
    return NewThing({NewName(name), NewAlias({text::ToUpper(name)})});
  }
  static ThingPtr narrative(std::string_view name) {
    return NewThing({NewName(name), NewAlias({text::ToUpper(name)}), NewNarrative()});
  }
  static ThingPtr player(std::string_view name) {
    return NewThing({NewName(name), NewPlayer(nullptr), NewInventory()});
  }
  static ThingPtr container(std::string_view name, std::vector<ThingPtr> things = {}) {
    return NewThing({NewName(name), NewInventory(things)});
  }
  static std::shared_ptr<Inventory> inventoryOf(const ThingPtr& t) {
    return std::dynamic_pointer_cast<Inventory>(FindInventory(t));
  }
  static std::vector<std::string> names(const std::vector<ThingPtr>& things) {
    std::vector<std::string> out;
    for (const auto& t : things) out.push_back(FindName(t)->GetName("?"));
    return out;
  }
  static void put(const std::shared_ptr<Inventory>& inv, const ThingPtr& t) {
    inv->Add(t);
    inv->Enable(t);
  }

  void TearDown() override { config::Inventory = config::InventoryGroup(); }
};

TEST_F(InventoryTest, KeepsNarrativesAtTheFront) {
  auto inv = NewInventory(narrative("N"), item("A"), item("B"));
  EXPECT_THAT(names(inv->Narratives()), ElementsAre("N"));
  EXPECT_THAT(names(inv->Contents()), ElementsAre("A", "B"));
  EXPECT_EQ(inv->List(), "It contains:\n  A\n  B");

  auto later = NewInventory();
  put(later, narrative("N1"));
  put(later, item("X"));
  put(later, narrative("N2"));
  EXPECT_THAT(names(later->Narratives()), ElementsAre("N2", "N1"));
  EXPECT_THAT(names(later->Contents()), ElementsAre("X"));
}

TEST_F(InventoryTest, ListsItemsInSentences) {
  const struct {
    std::string_view what;
    ThingPtr holder;
    std::string want;
  } cases[] = {
      {"empty container", container("bag"), "It is empty."},
      {"empty narrative", NewThing({NewNarrative(), NewInventory()}), ""},
      {"narratives only", container("room", {narrative("door")}), "It is empty."},
      {"one item", container("bag", {item("lamp")}), "It contains lamp."},
      {"nameless item", container("bag", {NewThing()}), "It contains Something."},
      {"two items", container("bag", {item("lamp"), item("key")}), "It contains:\n  lamp\n  key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindInventory(c.holder)->List(), c.want);
  }
}

TEST_F(InventoryTest, OperationsOnThingsInTheWrongStateChangeNothing) {
  auto a = NewInventory();
  auto b = NewInventory();
  auto enabled = item("on");
  auto disabled = item("off");
  put(a, enabled);
  a->Add(disabled);

  a->Move(disabled, b);  // only enabled Things move
  a->Remove(enabled);    // only disabled Things leave
  a->Enable(enabled);    // already enabled
  a->Disable(disabled);  // already disabled
  a->Move(nullptr, b);

  EXPECT_THAT(names(a->Contents()), ElementsAre("on"));
  EXPECT_THAT(names(a->Disabled()), ElementsAre("off"));
  EXPECT_TRUE(b->Empty());
  EXPECT_TRUE(b->Disabled().empty());
}

TEST_F(InventoryTest, TracksWhereEachThingIs) {
  auto a = NewInventory();
  auto b = NewInventory();
  auto t = item("lamp");
  a->Add(t);
  EXPECT_EQ(FindLocate(t)->Where(), a);
  a->Enable(t);
  a->Move(t, b);
  EXPECT_EQ(FindLocate(t)->Where(), b);
  b->Disable(t);
  b->Remove(t);
  EXPECT_TRUE(b->Disabled().empty());
  EXPECT_EQ(FindLocate(t)->Where(), b) << "Remove leaves the Locate alone";
  a->Add(t);
  EXPECT_EQ(FindLocate(t)->Where(), a);
  EXPECT_EQ(t->Attrs().size(), 3u) << "a second Add reuses the Locate";
}

TEST_F(InventoryTest, MoveCarriesPlayersAndCrowds) {
  config::Inventory.CrowdSize = 10;
  auto from = NewInventory();
  auto to = NewInventory();
  std::vector<ThingPtr> players;
  for (int i = 0; i < 11; ++i) {
    players.push_back(player("p" + std::to_string(i)));
    put(from, players.back());
  }
  EXPECT_TRUE(from->Crowded());
  for (int i = 0; i < 10; ++i) from->Move(players[i], to);
  EXPECT_TRUE(to->Players());
  EXPECT_FALSE(to->Crowded()) << "ten players";
  EXPECT_FALSE(from->Crowded());
  from->Move(players[10], to);
  EXPECT_TRUE(to->Crowded()) << "eleven players";
  EXPECT_FALSE(from->Players());
  to->Disable(players[0]);
  EXPECT_FALSE(to->Crowded());
}

// The players among the items are kept apart in the order of the items, so
// LOOK and delivery need no lookup per Thing; a narrative player only counts.
TEST_F(InventoryTest, EnabledPlayersFollowTheItemsOrder) {
  config::Inventory.CrowdSize = 2;
  auto ann = player("ann"), bob = player("bob"), cy = player("cy");
  auto room = NewInventory(ann, item("lamp"), bob, cy);
  auto other = NewInventory(item("key"));
  // The players by name, after checking that each one's Player and Name
  // attributes stand beside it.
  auto players = [](const std::shared_ptr<Inventory>& inv) {
    std::vector<ThingPtr> things;
    for (const auto& p : inv->EnabledPlayers()) {
      EXPECT_EQ(p.player, FindPlayer(p.thing)) << things.size();
      EXPECT_EQ(p.name, FindName(p.thing)) << things.size();
      things.push_back(p.thing);
    }
    return names(things);
  };
  auto items = [](const std::shared_ptr<Inventory>& inv) {
    const auto view = inv->Items();
    return names(std::vector<ThingPtr>(view.begin(), view.end()));
  };
  EXPECT_THAT(players(room), ElementsAre("ann", "bob", "cy"));
  EXPECT_THAT(items(room), ElementsAre("ann", "lamp", "bob", "cy"));
  room->Disable(bob);
  EXPECT_THAT(players(room), ElementsAre("ann", "cy"));
  room->Enable(bob);
  EXPECT_THAT(players(room), ElementsAre("ann", "cy", "bob"));
  room->Move(ann, other);
  EXPECT_THAT(players(room), ElementsAre("cy", "bob"));
  EXPECT_THAT(players(other), ElementsAre("ann"));
  EXPECT_FALSE(room->Crowded());

  auto haunted = NewThing({NewName("ghost"), NewPlayer(nullptr), NewNarrative()});
  put(room, haunted);
  EXPECT_THAT(players(room), ElementsAre("cy", "bob")) << "a narrative is not an item";
  EXPECT_TRUE(room->Crowded()) << "but it is a player";
  room->Move(haunted, other);
  EXPECT_FALSE(room->Crowded());
  EXPECT_THAT(other->Dump()[0], HasSubstr("(players: 2, split: 1,"));
}

// A kept list of players stays as it was for its keeper; the list and the
// kept text are made again after every change of the enabled items.
TEST_F(InventoryTest, KeptPlayersAndTextLastUntilTheItemsChange) {
  auto ann = player("ann"), bob = player("bob");
  auto room = NewInventory(ann, item("lamp"), bob);
  auto other = NewInventory();
  const auto text = std::make_shared<const has::ContentsText>();
  const auto namesOf = [](const has::PlayerList& list) {
    std::vector<ThingPtr> things;
    for (const auto& p : list) things.push_back(p.thing);
    return names(things);
  };
  const auto changes = std::vector<std::pair<std::string, std::function<void()>>>{
      {"move out", [&] { room->Move(bob, other); }},
      {"move in", [&] { other->Move(bob, room); }},
      {"disable", [&] { room->Disable(ann); }},
      {"enable", [&] { room->Enable(ann); }},
  };
  for (const auto& [what, change] : changes) {
    const auto kept = room->KeepPlayers();
    EXPECT_EQ(room->KeepPlayers(), kept) << what << ": made once";
    const auto before = namesOf(*kept);
    room->KeepText(text);
    other->KeepText(text);
    change();
    EXPECT_EQ(namesOf(*kept), before) << what;
    EXPECT_EQ(room->KeptText(), nullptr) << what;
    EXPECT_EQ(other->KeptText() == nullptr, what.starts_with("move")) << what << ": the other side";
    std::vector<ThingPtr> now;
    for (const auto& p : room->EnabledPlayers()) now.push_back(p.thing);
    EXPECT_EQ(namesOf(*room->KeepPlayers()), names(now)) << what;
  }
  room->KeepText(text);
  room->Add(item("key"));
  EXPECT_EQ(room->KeptText(), text) << "a disabled Thing is no item";
}

TEST_F(InventoryTest, MoveKeepsNarrativesAtTheFrontOfTheTarget) {
  auto from = NewInventory(narrative("door"), item("lamp"));
  auto to = NewInventory(narrative("sign"), item("key"));
  from->Move(from->Narratives()[0], to);
  from->Move(from->Contents()[0], to);
  EXPECT_THAT(names(to->Narratives()), ElementsAre("door", "sign"));
  EXPECT_THAT(names(to->Contents()), ElementsAre("key", "lamp"));
  EXPECT_TRUE(from->Narratives().empty());
  EXPECT_TRUE(from->Empty());
}

TEST_F(InventoryTest, MoveShrinksContentsWhenSpareCapacityReachesLengthPlusCompact) {
  config::Inventory.Compact = 4;
  std::vector<ThingPtr> things;
  for (int i = 0; i < 16; ++i) things.push_back(item("t" + std::to_string(i)));
  auto from = NewInventory(things);
  auto to = NewInventory();
  ASSERT_EQ(from->ContentsCapacity(), 16u);
  for (int i = 0; i < 9; ++i) from->Move(things[i], to);
  EXPECT_EQ(from->ContentsCapacity(), 16u) << "length 7: spare 9 < 7 + 4";
  from->Move(things[9], to);
  EXPECT_EQ(from->ContentsCapacity(), 6u) << "length 6: spare 10 >= 6 + 4";
  EXPECT_EQ(from->Contents().size(), 6u);
}

TEST_F(InventoryTest, RemovingTheLastDisabledThingReleasesItsStorage) {
  auto inv = NewInventory();
  auto a = item("A"), b = item("B");
  inv->Add(a);
  inv->Add(b);
  inv->Remove(a);
  EXPECT_GE(inv->DisabledCapacity(), 1u);
  inv->Remove(b);
  EXPECT_EQ(inv->DisabledCapacity(), 0u);
  EXPECT_THAT(inv->Dump()[0], HasSubstr("0 items (players: 0, split: 0, disabled: 0):"));
}

TEST_F(InventoryTest, SearchFindsEnabledThingsByAlias) {
  auto door = narrative("door");
  auto lamp = item("lamp");
  auto hidden = item("key");
  auto inv = NewInventory(door, lamp);
  inv->Add(hidden);
  EXPECT_EQ(inv->Search("DOOR"), door);
  EXPECT_EQ(inv->Search("LAMP"), lamp);
  EXPECT_EQ(inv->Search("lamp"), nullptr) << "exact comparison";
  EXPECT_EQ(inv->Search("KEY"), nullptr) << "disabled";
  EXPECT_EQ(inv->Search(lamp->UID()), lamp);
  inv->Disable(lamp);
  EXPECT_EQ(inv->Search("LAMP"), nullptr);
}

TEST_F(InventoryTest, CarriedAndOutermostWalkUpThroughContainers) {
  auto inner = container("inner bag");
  auto outer = container("outer bag", {inner});
  auto hero = player("hero");
  auto here = container("room", {hero});
  auto loose = container("loose bag");
  put(inventoryOf(here), loose);
  put(inventoryOf(hero), outer);

  EXPECT_EQ(FindInventory(inner)->Outermost(), FindInventory(here));
  EXPECT_EQ(FindInventory(loose)->Outermost(), FindInventory(here));
  EXPECT_EQ(FindInventory(here)->Outermost(), FindInventory(here));
  EXPECT_TRUE(FindInventory(inner)->Carried());
  EXPECT_TRUE(FindInventory(hero)->Carried());
  EXPECT_FALSE(FindInventory(loose)->Carried());
  EXPECT_FALSE(FindInventory(here)->Carried());

  auto away = player("away");
  EXPECT_EQ(FindInventory(away)->Outermost(), FindInventory(away)) << "not in the world";
}

TEST_F(InventoryTest, CopyMakesNewThingsUnderANewLock) {
  auto gone = item("D");
  auto source = NewInventory(narrative("N1"), narrative("N2"), item("A"), item("B"));
  source->Add(gone);
  auto before = ThingCount();

  auto copy = std::dynamic_pointer_cast<Inventory>(source->Copy());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->LockID(), source->LockID());
  EXPECT_EQ(ThingCount(), before + 5);
  EXPECT_THAT(names(source->Narratives()), ElementsAre("N2", "N1"));
  EXPECT_THAT(names(copy->Narratives()), ElementsAre("N1", "N2")) << "reversed";
  EXPECT_THAT(names(copy->Contents()), ElementsAre("A", "B"));
  EXPECT_THAT(names(copy->Disabled()), ElementsAre("D"));
  EXPECT_NE(copy->Disabled()[0], gone);
  auto originals = source->Contents();
  for (const auto& t : copy->Contents()) {
    EXPECT_EQ(FindLocate(t)->Where(), copy);
    EXPECT_THAT(originals, testing::Not(testing::Contains(t)));
  }
}

TEST_F(InventoryTest, MarshalWritesEnabledThingsOnly) {
  auto a = item("A");
  auto n = narrative("N");
  auto d = item("D");
  auto inv = NewInventory(a, n);
  inv->Add(d);
  auto [name, value] = inv->Marshal();
  EXPECT_EQ(name, "inventory");
  std::vector<std::string> want = {a->UID(), n->UID()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(recordjar::decode::KeywordList(value), want);

  auto made = inv->Unmarshal(value);
  EXPECT_TRUE(FindInventory(NewThing({made}))->Empty());
}

TEST_F(InventoryTest, DumpShowsCountsThenEveryThing) {
  auto inv = NewInventory(narrative("N"), item("A"));
  inv->Add(item("D"));
  auto lines = inv->Dump();
  EXPECT_THAT(lines[0], HasSubstr(" *attr.Inventory Lock ID: " + std::to_string(inv->LockID()) +
                                  ", 3 items (players: 0, split: 1, disabled: 1):"));
  EXPECT_TRUE(lines[0].starts_with("  0x"));
  ASSERT_GT(lines.size(), 3u);
  EXPECT_TRUE(lines[1].starts_with("    ")) << "Things indent one level deeper";
}

TEST_F(InventoryTest, FreeFreesEverythingInside) {
  auto bag = container("bag", {item("A"), container("box", {item("B")})});
  FindInventory(bag)->Add(item("D"));
  auto before = ThingCount();
  bag->Free();
  EXPECT_EQ(ThingCount(), before - 5);
}

TEST(RegistryTest, BuildsInventoriesAndExitsButNoLocate) {
  RegisterMarshalers();
  auto t = NewThing();
  t->Unmarshal(0, {{"INV", "#UID-1"}, {"EXIT", "N\u2192HALL"}, {"LOCATE", "HALL"}});
  ASSERT_EQ(t->Attrs().size(), 2u);
  EXPECT_TRUE(FindInventory(t)->Empty());
  EXPECT_EQ(FindExits(t)->Surrounding().size(), 0u);
  EXPECT_FALSE(FindLocate(t)->Found());
}

TEST(LocateTest, DumpNamesOriginAndWhere) {
  auto room = NewThing({NewName("Hall"), NewInventory()});
  auto where = FindInventory(room);
  auto locate = NewLocate(where);
  EXPECT_THAT(locate->Dump()[0], HasSubstr(" *attr.Locate -> Origin: 0x0 Nowhere, Where: 0x"));
  EXPECT_THAT(locate->Dump()[0], HasSubstr(" Hall"));
  locate->SetOrigin(where);
  auto copy = std::dynamic_pointer_cast<has::Locate>(locate->Copy());
  EXPECT_EQ(copy->Where(), where);
  EXPECT_EQ(copy->Origin(), nullptr);
  EXPECT_EQ(locate->Marshal().first, "");
  EXPECT_EQ(locate->Unmarshal("x"), nullptr);
  locate->Free();
  EXPECT_EQ(locate->Where(), nullptr);
  EXPECT_EQ(locate->Origin(), nullptr);
}

}  // namespace
}  // namespace attr
