#include "frontend/login_throttle.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "config/testing.h"

namespace frontend {
namespace {

using namespace std::chrono_literals;
using Clock = LoginThrottle::Clock;

class LoginThrottleTest : public testing::Test {
 protected:
  void TearDown() override { config::testing::ResetSettings(); }
  LoginThrottle throttle;
  const Clock::time_point t0 = Clock::now();
};

TEST_F(LoginThrottleTest, EachFailureDelaysTheNextAnswerTwiceAsLongUpToEightTimes) {
  const struct {
    int failures;
    std::chrono::seconds wait;
  } steps[] = {{1, 1s}, {2, 2s}, {3, 4s}, {4, 8s}, {5, 8s}, {5, 8s}};
  auto now = t0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.failures);
    EXPECT_EQ(throttle.Failed("192.0.2.1", now), s.failures);
    EXPECT_EQ(throttle.NotBefore("192.0.2.1"), now + s.wait);
    now += s.wait;  // the next attempt comes as soon as it may
  }
  EXPECT_EQ(throttle.NotBefore("192.0.2.2"), Clock::time_point{});
  config::Login.FailDelay = 0s;
  EXPECT_EQ(throttle.Failed("192.0.2.3", now), 1);
  EXPECT_EQ(throttle.NotBefore("192.0.2.3"), now);
}

TEST_F(LoginThrottleTest, FailuresAtOnceFromOneAddressQueueUp) {
  throttle.Failed("192.0.2.1", t0);
  throttle.Failed("192.0.2.1", t0);
  throttle.Failed("192.0.2.1", t0);
  EXPECT_EQ(throttle.NotBefore("192.0.2.1"), t0 + 1s + 2s + 4s);
}

TEST_F(LoginThrottleTest, ACountEndsWithALoginOrTenMinutesAfterItsLastFailure) {
  throttle.Failed("192.0.2.1", t0);
  throttle.Failed("192.0.2.1", t0 + 9min);
  EXPECT_EQ(throttle.Failed("192.0.2.1", t0 + 18min), 3);
  EXPECT_EQ(throttle.Failed("192.0.2.1", t0 + 28min), 1);
  throttle.Succeeded("192.0.2.1");
  EXPECT_EQ(throttle.NotBefore("192.0.2.1"), Clock::time_point{});
  EXPECT_EQ(throttle.Failed("192.0.2.1", t0 + 28min), 1);
}

TEST_F(LoginThrottleTest, KeepsAtMostMaxHostsAddressesDroppingTheOldest) {
  const auto extra = 10;
  for (std::size_t i = 0; i < LoginThrottle::maxHosts + extra; ++i) {
    throttle.Failed("10.0." + std::to_string(i), t0 + std::chrono::milliseconds(i));
  }
  EXPECT_EQ(throttle.Size(), LoginThrottle::maxHosts);
  EXPECT_EQ(throttle.NotBefore("10.0.0"), Clock::time_point{});
  const auto last = "10.0." + std::to_string(LoginThrottle::maxHosts + extra - 1);
  EXPECT_NE(throttle.NotBefore(last), Clock::time_point{});
  // Expired counts make room before any live one is dropped.
  const auto later = t0 + 1h;
  throttle.Failed("198.51.100.1", later);
  EXPECT_EQ(throttle.Size(), 1u);
}

}  // namespace
}  // namespace frontend
