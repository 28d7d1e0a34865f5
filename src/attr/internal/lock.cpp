#include "attr/internal/lock.h"

#include <cassert>

namespace attr::internal {
namespace {

std::atomic<std::uint64_t> nextLockID{0};
std::atomic<BlockHook> blockHook{nullptr};
std::atomic<std::uint64_t> waits{0};
std::atomic<std::int64_t> waitedNs{0};

}  // namespace

void SetBlockHook(BlockHook hook) { blockHook.store(hook, std::memory_order_release); }

Waits LockWaits() {
  return {waits.load(std::memory_order_relaxed),
          std::chrono::nanoseconds(waitedNs.load(std::memory_order_relaxed))};
}

BRL::BRL() : lockID(nextLockID.fetch_add(1, std::memory_order_relaxed)) {}

void BRL::Lock() {
  if (!mu.try_lock()) {
    const auto start = std::chrono::steady_clock::now();
    mu.lock();
    const auto waited = std::chrono::steady_clock::now() - start;
    waits.fetch_add(1, std::memory_order_relaxed);
    waitedNs.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count(),
                       std::memory_order_relaxed);
    if (auto hook = blockHook.load(std::memory_order_acquire)) hook(waited);
  }
#ifndef NDEBUG
  owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
#endif
}

void BRL::Unlock() {
#ifndef NDEBUG
  AssertHeld();
  owner.store(std::thread::id(), std::memory_order_relaxed);
#endif
  mu.unlock();
}

void BRL::AssertHeld() const {
#ifndef NDEBUG
  assert(owner.load(std::memory_order_relaxed) == std::this_thread::get_id() &&
         "inventory lock not held by this thread");
#endif
}

}  // namespace attr::internal
