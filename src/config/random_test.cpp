#include "config/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace config {
namespace {

TEST(RandomTest, StaysBelowTheBoundAndReachesEveryValue) {
  Seed(1);
  std::set<std::int64_t> seen;
  for (int i = 0; i < 1000; ++i) {
    const auto v = Random(5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random(1), 0);
}

TEST(RandomTest, SameSeedGivesSameSequence) {
  const auto draw = [] {
    std::vector<std::int64_t> v;
    for (int i = 0; i < 20; ++i) v.push_back(Random(1'000'000));
    return v;
  };
  Seed(42);
  const auto first = draw();
  Seed(42);
  EXPECT_EQ(draw(), first);
  Seed(43);
  EXPECT_NE(draw(), first);
}

TEST(RandomTest, NonPositiveBoundGivesZero) {
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-3), 0);
}

}  // namespace
}  // namespace config
