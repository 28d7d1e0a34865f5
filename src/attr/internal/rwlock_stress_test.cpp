#include <gtest/gtest.h>

#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "attr/internal/rwlock.h"

namespace attr::internal {
namespace {

// Writers keep two counters equal under the lock; readers must never see
// them differ, and no increment may be lost.
TEST(RWLockTest, ReadersNeverSeeAHalfWrite) {
  RWLock mu;
  long a = 0, b = 0;  // guarded by mu
  constexpr int writers = 3, readers = 5, rounds = 20000;
  std::atomic<int> torn{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&] {
      for (int i = 0; i < rounds; ++i) {
        std::unique_lock lock(mu);
        ++a;
        ++b;
      }
    });
  }
  for (int r = 0; r < readers; ++r) {
    threads.emplace_back([&] {
      for (int i = 0; i < rounds; ++i) {
        std::shared_lock lock(mu);
        if (a != b) ++torn;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(a, long{writers} * rounds);
  EXPECT_EQ(b, a);
}

TEST(RWLockTest, ReadersShareTheLock) {
  RWLock mu;
  std::shared_lock first(mu);
  std::thread other([&] { std::shared_lock second(mu); });  // would hang if exclusive
  other.join();
}

}  // namespace
}  // namespace attr::internal
