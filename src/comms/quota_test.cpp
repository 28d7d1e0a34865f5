#include "comms/quota.h"

#include <gtest/gtest.h>

#include <vector>

namespace comms {
namespace {

using namespace std::chrono_literals;

TEST(QuotaTest, OneAddressCannotTakeEveryPlace) {
  const auto q = Quota::New(4, 2);
  const auto t0 = Tally::Clock::now();
  std::vector<Quota::Ticket> held;
  for (const char* a : {"10.0.0.1", "10.0.0.1"}) {
    auto t = q->Take(a, t0);
    ASSERT_TRUE(t.ticket) << a;
    held.push_back(std::move(*t.ticket));
  }
  const auto third = q->Take("10.0.0.1", t0);
  EXPECT_FALSE(third.ticket);
  EXPECT_TRUE(third.fromOne);
  for (const char* a : {"10.0.0.2", "10.0.0.3"}) {
    auto t = q->Take(a, t0);
    ASSERT_TRUE(t.ticket) << a;
    held.push_back(std::move(*t.ticket));
  }
  const auto full = q->Take("10.0.0.4", t0);
  EXPECT_FALSE(full.ticket);
  EXPECT_FALSE(full.fromOne);
  // A place given back is free again, to the address that gave it back too.
  held.erase(held.begin());
  EXPECT_TRUE(q->Take("10.0.0.1", t0).ticket);
  EXPECT_TRUE(q->Take("10.0.0.4", t0).ticket);  // the one just taken went with its Taken
}

TEST(QuotaTest, NoLimitPerAddressLetsOneAddressFillIt) {
  const auto q = Quota::New(3, 0);
  const auto t0 = Tally::Clock::now();
  std::vector<Quota::Ticket> held;
  for (int i = 0; i < 3; ++i) {
    auto t = q->Take("127.0.0.1", t0);
    ASSERT_TRUE(t.ticket) << i;
    held.push_back(std::move(*t.ticket));
  }
  EXPECT_FALSE(q->Take("127.0.0.1", t0).ticket);
}

// 219,522 refusals logged in 25 s used to fill the log.
TEST(QuotaTest, RefusalsAreReportedAtMostOnceASecondWithTheirCount) {
  const auto q = Quota::New(1, 0);
  const auto t0 = Tally::Clock::now();
  auto held = q->Take("a", t0);
  ASSERT_TRUE(held.ticket);
  EXPECT_EQ(held.report, 0);
  EXPECT_EQ(q->Take("a", t0).report, 1);
  for (int i = 1; i <= 1000; ++i) ASSERT_EQ(q->Take("a", t0 + i * 900us).report, 0) << i;
  EXPECT_EQ(q->Take("a", t0 + 1s).report, 1001);
  EXPECT_EQ(q->Take("a", t0 + 1500ms).report, 0);
  // What is left is reported with the next place taken, a second on.
  held.ticket.reset();
  EXPECT_EQ(q->Take("b", t0 + 1800ms).report, 0);
  EXPECT_EQ(q->Take("b", t0 + 2s).report, 1);
  EXPECT_EQ(q->Take("b", t0 + 5s).report, 0);
}

}  // namespace
}  // namespace comms
