#include "stats/stats.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "config/settings.h"
#include "logging/log.h"
#include "stats/allocations.h"

namespace stats {
namespace {

TEST(ScaleTest, StepsOf1024) {
  const struct {
    std::uint64_t n;
    std::uint64_t want;
    std::string unit;
  } cases[] = {
      {0, 0, "b"}, {1023, 1023, "b"}, {1024, 1, "kb"}, {1572864, 1, "Mb"}, {1ull << 62, 4, "Eb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    auto [v, unit] = uscale(c.n);
    EXPECT_EQ(v, c.want);
    EXPECT_EQ(unit, c.unit);
  }
  auto [v, unit] = scale(-3 * 1024);
  EXPECT_EQ(v, -3);
  EXPECT_STREQ(unit, "kb");
}

TEST(LineTest, FirstLineShowsChangesEqualToValues) {
  Sample now{2048, 120, 5, 2, 40};
  EXPECT_EQ(Line(now, Sample{}, 2),
            "U[   2kb    +2kb] O[           120      +120] T[            40       +40] G[     5    "
            " +5] P 2/2");
}

TEST(LineTest, DropInMemoryIsScaledByItsOwnMagnitude) {
  Sample before{5 * 1024, 10, 3, 1, 7};
  Sample now{2 * 1024, 8, 3, 0, 7};
  EXPECT_EQ(Line(now, before, 1),
            "U[   2kb    -3kb] O[             8        -2] T[             7        +0] G[     3    "
            " +0] P 0/1");
}

TEST(StartTest, TheFirstLineComesBeforeTheStartLineAndTicksFollowAtTheRate) {
  const auto saved = config::Stats.Rate;
  logging::Capture cap;
  config::Stats.Rate = std::chrono::seconds(90);
  std::chrono::seconds rate{};
  std::function<void()> tick;
  Start([&](std::chrono::seconds r, std::function<void()> t) {
    rate = r;
    tick = std::move(t);
  });
  EXPECT_EQ(rate, std::chrono::seconds(90));
  ASSERT_TRUE(tick);
  tick();
  const auto lines = cap.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("U[", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "Stats collection started, frequency: 1m30s");
  EXPECT_EQ(lines[2].rfind("U[", 0), 0u) << lines[2];

  config::Stats.Rate = std::chrono::seconds(0);
  bool scheduled = false;
  Start([&](std::chrono::seconds, std::function<void()>) { scheduled = true; });
  EXPECT_FALSE(scheduled);
  EXPECT_EQ(cap.Lines().back(), "Stats collection disabled");
  config::Stats.Rate = saved;
}

TEST(AllocationsTest, CountsLiveAllocations) {
  auto before = LiveAllocations();
  auto* p = new int(7);
  EXPECT_EQ(LiveAllocations(), before + 1);
  delete p;
  EXPECT_EQ(LiveAllocations(), before);
}

TEST(AllocationsTest, CountsAllocationsFreedOnAnotherThread) {
  std::vector<int*> made(100);
  const auto live = LiveAllocations();
  const auto total = TotalAllocations();
  std::thread([&made] {
    for (auto& p : made) p = new int(1);
  }).join();
  EXPECT_GE(LiveAllocations(), live + made.size());
  EXPECT_GE(TotalAllocations(), total + made.size());
  for (auto* p : made) delete p;
  EXPECT_EQ(LiveAllocations(), live);
}

}  // namespace
}  // namespace stats
