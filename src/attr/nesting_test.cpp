#include "attr/nesting.h"

#include <gtest/gtest.h>

#include <vector>

#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "config/settings.h"

namespace attr {
namespace {

using ThingPtr = std::shared_ptr<has::Thing>;

class NestingTest : public testing::Test {
 protected:
  void TearDown() override {
    config::Inventory = config::InventoryGroup();
    for (auto& t : made) {
      if (!FindLocate(t)->Where()) t->Free();  // the others go with their holders
    }
  }
  ThingPtr container(std::string_view name) {
    made.push_back(NewThing({NewName(name), NewInventory()}));
    return made.back();
  }
  ThingPtr player(std::string_view name) {
    made.push_back(NewThing({NewName(name), NewInventory(), NewPlayer(nullptr)}));
    return made.back();
  }
  static void put(const ThingPtr& thing, const ThingPtr& into) {
    auto inv = FindInventory(into);
    inv->Add(thing);
    inv->Enable(thing);
  }
  // `n` containers, each inside the one before; answers the first.
  ThingPtr chain(std::size_t n) {
    ThingPtr first = container("link"), last = first;
    for (std::size_t i = 1; i < n; ++i) {
      auto next = NewThing({NewName("link"), NewInventory()});
      put(next, last);
      last = next;
    }
    return first;
  }
  std::vector<ThingPtr> made;  // freed at the end; Free frees what they hold
};

TEST_F(NestingTest, LevelsCountFromALocationOrAPlayer) {
  auto room = container("room"), chest = container("chest"), box = container("box");
  auto ann = player("Ann"), bag = container("bag"), pouch = container("pouch");
  put(chest, room);
  put(box, chest);
  put(ann, room);
  put(bag, ann);
  put(pouch, bag);
  const struct {
    const char* name;
    ThingPtr holder;
    std::size_t level;
  } cases[] = {
      {"in the room", room, 1}, {"in the chest", chest, 2}, {"in the box", box, 3},
      {"carried", ann, 1},      {"in the bag", bag, 2},     {"in the pouch", pouch, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Level(FindInventory(c.holder)), c.level);
  }
  EXPECT_EQ(Height(room, 64), 3u);  // the player's pouch is three levels down
  EXPECT_EQ(Height(ann, 64), 2u);
  EXPECT_EQ(Height(pouch, 64), 0u);
}

TEST_F(NestingTest, FitsKeepsEveryThingWithinTheLimit) {
  config::Inventory.MaxDepth = 3;
  auto room = container("room"), chest = container("chest");
  put(chest, room);
  auto two = chain(2), three = chain(3);
  made.push_back(two);
  EXPECT_TRUE(Fits(two, FindInventory(chest)));     // levels 2 and 3
  EXPECT_FALSE(Fits(three, FindInventory(chest)));  // levels 2 to 4
  EXPECT_TRUE(Fits(three, FindInventory(room)));
  EXPECT_FALSE(Fits(three, FindInventory(room), 1));  // the room itself to be placed
}

TEST_F(NestingTest, HeightEndsOnSharedThingsAndOnAThingThatHoldsItself) {
  // A diamond of shared Things forty levels high is walked once per Thing,
  // not once per path (2^40).
  ThingPtr top = container("top");
  std::vector<ThingPtr> level{top};
  for (int i = 0; i < 40; ++i) {
    auto a = container("a"), b = container("b");
    put(a, level.back());
    put(b, level.back());
    auto next = container("next");
    put(next, a);
    put(next, b);
    level.push_back(next);
  }
  EXPECT_EQ(Height(top, 1000), 80u);
  EXPECT_EQ(Height(top, 10), 11u);

  auto ring = container("ring"), link = container("link");
  put(link, ring);
  put(ring, link);
  EXPECT_EQ(Height(ring, 64), 65u);
  FindInventory(link)->Disable(ring);
  FindInventory(link)->Remove(ring);
}

// Freeing used to recurse once per level and overflowed the stack.
TEST_F(NestingTest, FreeingADeepChainDoesNotRecurse) {
  const auto before = ThingCount();
  auto first = chain(50000);
  EXPECT_EQ(ThingCount(), before + 50000);
  EXPECT_EQ(Height(first, 64), 65u);
  first->Free();
  made.clear();
  EXPECT_EQ(ThingCount(), before);
}

}  // namespace
}  // namespace attr
