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
  const Clock::time_point none{};
};

TEST_F(LoginThrottleTest, EachFailureDelaysTheAccountsNextPasswordFromAnyAddress) {
  const struct {
    int failures;
    std::chrono::seconds wait;
    bool closes;
  } steps[] = {{1, 1s, false}, {2, 2s, false}, {3, 4s, false},
               {4, 8s, false}, {5, 8s, true},  {5, 8s, true}};
  auto now = t0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.failures);
    const auto f = throttle.Failed("victim", "192.0.2.1", now);
    EXPECT_EQ(f.account, s.failures);
    EXPECT_EQ(f.Closes(), s.closes);
    EXPECT_EQ(throttle.NotBefore("198.51.100.9", "victim"), now + s.wait) << "from anywhere";
    EXPECT_FALSE(throttle.Admit("victim", "198.51.100.9", now + s.wait - 1ms));
    EXPECT_TRUE(throttle.Admit("victim", "198.51.100.9", now + s.wait));
    now += s.wait;  // the next attempt comes as soon as it may
  }
  // Neither the address nor another account is held up by the account's count.
  EXPECT_EQ(throttle.NotBefore("192.0.2.1"), none);
  EXPECT_EQ(throttle.NotBefore("192.0.2.1", "owner"), none);
  EXPECT_TRUE(throttle.Admit("owner", "192.0.2.1", now));
  config::Login.FailDelay = 0s;
  EXPECT_EQ(throttle.Failed("other", "192.0.2.3", now).account, 1);
  EXPECT_EQ(throttle.NotBefore("192.0.2.3", "other"), now);
}

TEST_F(LoginThrottleTest, AnAddressIsHeldBackOnlyPastItsOwnHigherCap) {
  auto now = t0;
  for (int i = 1; i < LoginThrottle::hostMaxFailures; ++i) {
    SCOPED_TRACE(i);
    const auto f = throttle.Failed("account" + std::to_string(i), "192.0.2.1", now);
    EXPECT_EQ(f.host, i);
    EXPECT_FALSE(f.Closes());
    EXPECT_EQ(throttle.NotBefore("192.0.2.1"), none);
    now += 1s;
  }
  for (int i = 0; i < 2; ++i) {
    const auto f = throttle.Failed("account" + std::to_string(100 + i), "192.0.2.1", now);
    EXPECT_EQ(f.host, LoginThrottle::hostMaxFailures);
    EXPECT_TRUE(f.Closes());
    EXPECT_EQ(throttle.NotBefore("192.0.2.1"), now + 8s) << "not queued up";
    EXPECT_FALSE(throttle.Admit("fresh", "192.0.2.1", now + 7s));
    now += 8s;
  }
  EXPECT_EQ(throttle.NotBefore("192.0.2.2"), none);
}

// A guesser who logs in to an account of their own between guesses used to
// start the address's count again.
TEST_F(LoginThrottleTest, ALoginClearsItsAccountOnlyNotTheAddress) {
  throttle.Failed("victim", "192.0.2.1", t0);
  throttle.Failed("own", "192.0.2.1", t0);
  throttle.Succeeded("own");
  EXPECT_EQ(throttle.NotBefore("192.0.2.1", "own"), none);
  const auto f = throttle.Failed("victim", "192.0.2.1", t0 + 1s);
  EXPECT_EQ(f.account, 2);
  EXPECT_EQ(f.host, 3);
}

// Connections that waited for the same time find it moved by the first of
// them to fail: one guess goes through per pause, however many connections.
TEST_F(LoginThrottleTest, ConnectionsWaitingTogetherGetOneGuessPerPause) {
  throttle.Failed("victim", "192.0.2.1", t0);
  const auto at = throttle.NotBefore("198.51.100.1", "victim");
  EXPECT_TRUE(throttle.Admit("victim", "198.51.100.1", at));
  EXPECT_FALSE(throttle.Admit("victim", "198.51.100.2", at)) << "while the first is checked";
  throttle.Failed("victim", "198.51.100.1", at);
  EXPECT_FALSE(throttle.Admit("victim", "198.51.100.2", at + 1ms));
  EXPECT_TRUE(throttle.Admit("victim", "198.51.100.2", at + 4s));
  // A first password for an account holds the others back as well, until
  // it succeeds.
  EXPECT_TRUE(throttle.Admit("fresh", "192.0.2.1", t0));
  EXPECT_FALSE(throttle.Admit("fresh", "192.0.2.2", t0));
  throttle.Succeeded("fresh");
  EXPECT_TRUE(throttle.Admit("fresh", "192.0.2.2", t0));
}

TEST_F(LoginThrottleTest, ACountIsForgottenTenMinutesAfterItsLastFailure) {
  throttle.Failed("victim", "192.0.2.1", t0);
  throttle.Failed("victim", "192.0.2.1", t0 + 9min);
  const auto f = throttle.Failed("victim", "192.0.2.1", t0 + 18min);
  EXPECT_EQ(f.account, 3);
  EXPECT_EQ(f.host, 3);
  const auto g = throttle.Failed("victim", "192.0.2.1", t0 + 28min);
  EXPECT_EQ(g.account, 1);
  EXPECT_EQ(g.host, 1);
}

TEST_F(LoginThrottleTest, KeepsAtMostMaxKeptOfEachDroppingTheOldest) {
  const auto extra = 10;
  for (std::size_t i = 0; i < LoginThrottle::maxKept + extra; ++i) {
    const auto n = std::to_string(i);
    throttle.Failed("account" + n, "10.0." + n, t0 + std::chrono::milliseconds(i));
  }
  EXPECT_EQ(throttle.Size(), 2 * LoginThrottle::maxKept);
  EXPECT_EQ(throttle.NotBefore("10.0.0", "account0"), none);
  const auto last = std::to_string(LoginThrottle::maxKept + extra - 1);
  EXPECT_NE(throttle.NotBefore("10.0." + last, "account" + last), none);
  // Expired counts make room before any live one is dropped.
  throttle.Failed("late", "198.51.100.1", t0 + 1h);
  EXPECT_EQ(throttle.Size(), 2u);
}

}  // namespace
}  // namespace frontend
