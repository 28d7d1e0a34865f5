// A reader/writer lock in one 32-bit word, for the many small locks of the
// world model (each Thing's attribute list, each attribute's parent), where
// std::shared_mutex would cost 56 bytes apiece. Writers are preferred: once
// one waits, new readers wait too. Blocking goes through atomic wait/notify.
// Meets the Lockable and SharedLockable requirements.
#pragma once

#include <atomic>
#include <cstdint>

#include "locks/thread_safety.h"

namespace attr::internal {

class CAPABILITY("mutex") RWLock {
 public:
  RWLock() = default;
  RWLock(const RWLock&) = delete;
  RWLock& operator=(const RWLock&) = delete;

  void lock_shared() noexcept ACQUIRE_SHARED() {
    std::uint32_t s = state.load(std::memory_order_relaxed);
    for (;;) {
      if (s & writer) {
        state.wait(s, std::memory_order_relaxed);
        s = state.load(std::memory_order_relaxed);
      } else if (state.compare_exchange_weak(s, s + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
        return;
      }
    }
  }

  void unlock_shared() noexcept RELEASE_SHARED() {
    // The last reader out wakes a writer waiting for the readers to drain.
    if (state.fetch_sub(1, std::memory_order_release) == (writer | 1)) state.notify_all();
  }

  void lock() noexcept ACQUIRE() {
    std::uint32_t s = state.load(std::memory_order_relaxed);
    for (;;) {
      if (s & writer) {
        state.wait(s, std::memory_order_relaxed);
        s = state.load(std::memory_order_relaxed);
      } else if (state.compare_exchange_weak(s, s | writer, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
        break;
      }
    }
    while ((s = state.load(std::memory_order_acquire)) != writer) {
      state.wait(s, std::memory_order_acquire);
    }
  }

  void unlock() noexcept RELEASE() {
    state.store(0, std::memory_order_release);
    state.notify_all();
  }

 private:
  static constexpr std::uint32_t writer = std::uint32_t{1} << 31;
  std::atomic<std::uint32_t> state{0};  // writer bit | number of readers
};

}  // namespace attr::internal
