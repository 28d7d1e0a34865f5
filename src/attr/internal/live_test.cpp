#include "attr/internal/live.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "attr/thing.h"

namespace attr::internal {
namespace {

std::uintptr_t addressOf(const std::shared_ptr<Thing>& t) {
  return reinterpret_cast<std::uintptr_t>(static_cast<has::Thing*>(t.get()));
}

// Many Things, destroyed in random order while others are made: every
// lookup names exactly the Things alive, and nothing between them.
TEST(LiveTest, AnswersForExactlyTheLiveThings) {
  std::vector<std::shared_ptr<Thing>> things;
  for (int i = 0; i < 5000; ++i) things.push_back(NewThing());
  std::mt19937 random(7);
  std::shuffle(things.begin(), things.end(), random);

  std::vector<std::uintptr_t> gone;
  for (std::size_t i = 0; i < things.size(); i += 2) {
    gone.push_back(addressOf(things[i]));
    things[i].reset();
  }
  std::vector<std::shared_ptr<Thing>> later;
  for (int i = 0; i < 1000; ++i) later.push_back(NewThing());

  for (const auto& list : {things, later}) {
    for (const auto& t : list) {
      if (!t) continue;
      EXPECT_EQ(LookupLive(addressOf(t)), t);
      EXPECT_EQ(LookupLive(addressOf(t) + 1), nullptr);
      EXPECT_EQ(LookupLive(addressOf(t) + alignof(Thing)), nullptr);
    }
  }
  for (const auto address : gone) {
    // The heap may hand a freed Thing's place to a new one, and only then.
    if (const auto t = LookupLive(address)) {
      EXPECT_TRUE(std::ranges::find(later, t) != later.end());
    }
  }
}

}  // namespace
}  // namespace attr::internal
