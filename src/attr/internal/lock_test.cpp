#include "attr/internal/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace attr::internal {
namespace {

std::atomic<int> waits{0};
std::atomic<std::int64_t> waitedNs{0};

void recordWait(std::chrono::nanoseconds waited) {
  waits.fetch_add(1);
  waitedNs.fetch_add(waited.count());
}

TEST(BRLTest, LockIDsIncreaseInTheOrderLocksAreMade) {
  BRL a;
  auto b = NewBRL();
  BRL c;
  EXPECT_EQ(b.LockID(), a.LockID() + 1);
  EXPECT_EQ(c.LockID(), b.LockID() + 1);
}

TEST(BRLTest, OnlyWaitsReachTheBlockHookAndAreCounted) {
  const auto before = LockWaits();
  SetBlockHook(recordWait);
  BRL lock;
  lock.Lock();
  lock.Unlock();
  EXPECT_EQ(waits.load(), 0) << "an uncontended lock records nothing";

  // The waiter almost always finds the lock taken; a rare scheduling delay
  // may let it in free, so the contention is retried a few times.
  for (int attempt = 0; attempt < 10 && waits.load() == 0; ++attempt) {
    lock.Lock();
    std::atomic<bool> started{false};
    std::thread waiter([&] {
      started = true;
      lock.Lock();
      lock.AssertHeld();
      lock.Unlock();
    });
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock.Unlock();
    waiter.join();
  }
  SetBlockHook(nullptr);

  EXPECT_EQ(waits.load(), 1);
  EXPECT_GT(waitedNs.load(), 0);
  EXPECT_EQ(LockWaits().count - before.count, 1u);
  EXPECT_GT(LockWaits().waited, before.waited);
}

}  // namespace
}  // namespace attr::internal
