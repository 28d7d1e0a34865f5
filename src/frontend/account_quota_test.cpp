#include "frontend/account_quota.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "config/testing.h"

namespace frontend {
namespace {

using namespace std::chrono_literals;

class AccountQuotaTest : public testing::Test {
 protected:
  void SetUp() override { config::Login.AccountsPerHour = 2; }
  void TearDown() override { config::testing::ResetSettings(); }
  AccountQuota quota;
  const AccountQuota::Clock::time_point t0 = AccountQuota::Clock::now();
};

TEST_F(AccountQuotaTest, AnAddressMayCreateTheLimitInAnyHour) {
  quota.Created("192.0.2.1", t0);
  EXPECT_TRUE(quota.Allows("192.0.2.1", t0));
  quota.Created("192.0.2.1", t0 + 30min);
  EXPECT_FALSE(quota.Allows("192.0.2.1", t0 + 30min));
  EXPECT_FALSE(quota.Allows("192.0.2.1", t0 + 59min));
  EXPECT_TRUE(quota.Allows("192.0.2.2", t0 + 59min));
  EXPECT_TRUE(quota.Allows("192.0.2.1", t0 + 1h)) << "the first has left the hour";
  quota.Created("192.0.2.1", t0 + 1h);
  EXPECT_FALSE(quota.Allows("192.0.2.1", t0 + 1h));
  EXPECT_TRUE(quota.Allows("192.0.2.1", t0 + 3h));
  EXPECT_EQ(quota.Size(), 0u) << "an address with nothing in the hour is forgotten";
  config::Login.AccountsPerHour = 0;
  quota.Created("192.0.2.3", t0);
  EXPECT_EQ(quota.Size(), 0u) << "nothing is counted without a limit";
}

TEST_F(AccountQuotaTest, KeepsAtMostMaxHostsDroppingTheOldest) {
  for (std::size_t i = 0; i < AccountQuota::maxHosts + 10; ++i) {
    for (int n = 0; n < 2; ++n)
      quota.Created("10.0." + std::to_string(i), t0 + std::chrono::milliseconds(i));
  }
  EXPECT_EQ(quota.Size(), AccountQuota::maxHosts);
  EXPECT_TRUE(quota.Allows("10.0.0", t0 + 1h - 1s)) << "dropped";
  EXPECT_FALSE(quota.Allows("10.0." + std::to_string(AccountQuota::maxHosts + 9), t0 + 1h - 1s));
  // Addresses whose hour has passed make room before any other is dropped.
  quota.Created("198.51.100.1", t0 + 3h);
  EXPECT_EQ(quota.Size(), 1u);
}

}  // namespace
}  // namespace frontend
