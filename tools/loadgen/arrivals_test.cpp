#include "arrivals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace loadgen {
namespace {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The gaps of a Poisson process are exponential: mean 1/rate, a standard
// deviation equal to the mean, and a share e^-2 of them longer than twice
// the mean.
TEST(ArrivalsTest, GapsAreExponentialWithTheMeanOfTheRate) {
  const auto start = Clock::time_point{};
  Arrivals a(0.5, 7, start);
  constexpr int n = 200000;
  double sum = 0, squares = 0;
  int overTwice = 0;
  auto last = start;
  for (int i = 0; i < n; ++i) {
    const double g = seconds(a.Due() - last);
    ASSERT_GT(g, 0);
    sum += g;
    squares += g * g;
    overTwice += g > 4.0;
    last = a.Due();
    a.Take();
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 2.0, 0.02);
  EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 2.0, 0.04);
  EXPECT_NEAR(static_cast<double>(overTwice) / n, std::exp(-2.0), 0.005);
}

TEST(ArrivalsTest, TheSameSeedGivesTheSameTimesAndAnotherSeedOthers) {
  const auto start = Clock::now();
  Arrivals a(100, 3, start), b(100, 3, start), c(100, 4, start);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.Due(), b.Due());
    a.Take();
    b.Take();
  }
  EXPECT_NE(Arrivals(100, 3, start).Due(), c.Due());
  EXPECT_GT(c.Due(), start);
}

TEST(RoutesTest, ClientsTakeTheirLineAndWrapAround) {
  const Routes r("# from the gate\nn e e\n\n  s   w\n");
  ASSERT_EQ(r.Size(), 3u);
  EXPECT_EQ(r.Of(0), (std::vector<std::string>{"n", "e", "e"}));
  EXPECT_TRUE(r.Of(1).empty());
  EXPECT_EQ(r.Of(2), (std::vector<std::string>{"s", "w"}));
  EXPECT_EQ(r.Of(5), r.Of(2));
  EXPECT_TRUE(Routes("").Empty());
}

}  // namespace
}  // namespace loadgen
