// BRL: the lock of an inventory, with a lock ID fixed when it is made and
// readable without the lock. IDs come from one process-wide counter, so they
// are unique, increase in the order locks are made and are never reused.
//
// Thread safety: Lock, Unlock and LockID may be called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "locks/thread_safety.h"

namespace attr::internal {

// Called after every Lock() that had to wait, with the time it waited.
using BlockHook = void (*)(std::chrono::nanoseconds waited);

// Installs the hook that records blocking waits (nullptr: none, the
// default). Call once at start-up, before any lock is contended.
void SetBlockHook(BlockHook hook);

// Every Lock() that had to wait since start-up, and the time they waited.
struct Waits {
  std::uint64_t count = 0;
  std::chrono::nanoseconds waited{0};
};
Waits LockWaits();

class CAPABILITY("mutex") BRL {
 public:
  // Takes the next lock ID; starts unlocked.
  BRL();
  BRL(const BRL&) = delete;
  BRL& operator=(const BRL&) = delete;

  // Not reentrant: a thread never locks a BRL it holds. A wait for another
  // holder is counted (LockWaits) and reported to the block hook.
  void Lock() ACQUIRE();
  void Unlock() RELEASE();
  std::uint64_t LockID() const noexcept { return lockID; }

  // The turn to deliver what was said under the lock. A holder takes the
  // turn before it unlocks and ends it once its messages are queued, so the
  // next holder, who must take the turn in its own time, delivers after it:
  // everyone hears a location's messages in the order of its lock.
  // Deadlock-free when turns are taken in lock order and ended without
  // taking any lock.
  void TakeTurn() REQUIRES(this) { turn.lock(); }
  void EndTurn() { turn.unlock(); }

  // Debug builds: aborts unless the calling thread holds the lock.
  void AssertHeld() const ASSERT_CAPABILITY(this);

 private:
  std::mutex mu;
  std::mutex turn;
  const std::uint64_t lockID;
#ifndef NDEBUG
  std::atomic<std::thread::id> owner;  // the holder, for AssertHeld
#endif
};

// A new lock with the next lock ID (the first is 0).
inline BRL NewBRL() { return BRL(); }

}  // namespace attr::internal
