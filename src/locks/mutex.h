// Locks the thread-safety analysis can see: libstdc++'s std::mutex and
// std::shared_mutex carry no capability, so code that annotates its fields
// locks these instead, through the scoped guards below.
//
// Thread safety: as the std types they wrap.
#pragma once

#include <mutex>
#include <shared_mutex>

#include "locks/thread_safety.h"

namespace locks {

// std::mutex; Lockable, so std::condition_variable_any can wait on it.
class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { mu.lock(); }
  bool try_lock() TRY_ACQUIRE(true) { return mu.try_lock(); }
  void unlock() RELEASE() { mu.unlock(); }

 private:
  std::mutex mu;
};

// std::shared_mutex: many readers or one writer.
class CAPABILITY("mutex") SharedMutex {
 public:
  void lock() ACQUIRE() { mu.lock(); }
  void unlock() RELEASE() { mu.unlock(); }
  void lock_shared() ACQUIRE_SHARED() { mu.lock_shared(); }
  void unlock_shared() RELEASE_SHARED() { mu.unlock_shared(); }

 private:
  std::shared_mutex mu;
};

// Holds `m` exclusively from construction to destruction. `M` is any
// capability with lock() and unlock() (Mutex, SharedMutex, attr's RWLock).
template <class M>
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(M& m) ACQUIRE(m) : m(m) { m.lock(); }
  // Takes over a lock the caller already holds (after a try_lock).
  MutexLock(M& m, std::adopt_lock_t) REQUIRES(m) : m(m) {}
  ~MutexLock() RELEASE() { m.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  M& m;
};

// Holds `m` shared from construction to destruction. `M` has lock_shared()
// and unlock_shared().
template <class M>
class SCOPED_CAPABILITY ReaderLock {
 public:
  explicit ReaderLock(M& m) ACQUIRE_SHARED(m) : m(m) { m.lock_shared(); }
  ~ReaderLock() RELEASE() { m.unlock_shared(); }
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;

 private:
  M& m;
};

}  // namespace locks
