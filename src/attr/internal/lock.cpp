#include "attr/internal/lock.h"

#include <cassert>

namespace attr::internal {
namespace {

std::atomic<std::uint64_t> nextLockID{0};
std::atomic<BlockHook> blockHook{nullptr};

}  // namespace

void SetBlockHook(BlockHook hook) { blockHook.store(hook, std::memory_order_release); }

BRL::BRL() : lockID(nextLockID.fetch_add(1, std::memory_order_relaxed)) {}

void BRL::Lock() {
  if (!mu.try_lock()) {
    auto hook = blockHook.load(std::memory_order_acquire);
    if (!hook) {
      mu.lock();
    } else {
      auto start = std::chrono::steady_clock::now();
      mu.lock();
      hook(std::chrono::steady_clock::now() - start);
    }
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
