// New accounts counted per remote address over the last hour, so that one
// address cannot fill the disk with player files: at most
// Login.AccountsPerHour (0: no limit). At most maxHosts addresses are kept
// (the one with the oldest creation goes first).
//
// Thread safety: every operation takes the quota's own lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

#include "locks/mutex.h"

namespace frontend {

class AccountQuota {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::hours window{1};
  static constexpr std::size_t maxHosts = 4096;

  // Whether `host` may create another account at `now`.
  bool Allows(const std::string& host, Clock::time_point now);
  // Counts an account created from `host` at `now`.
  void Created(const std::string& host, Clock::time_point now);
  // The addresses kept.
  std::size_t Size() const;

 private:
  using table = std::unordered_map<std::string, std::deque<Clock::time_point>>;
  // Drops the times of `at` older than the window and answers how many are
  // left; erases it when none is.
  std::size_t expireLocked(table::iterator at, Clock::time_point now) REQUIRES(mu);

  mutable locks::Mutex mu;
  table hosts GUARDED_BY(mu);  // each address's creation times, oldest first
};

// The process-wide quota of account creation.
AccountQuota& Quota();

}  // namespace frontend
