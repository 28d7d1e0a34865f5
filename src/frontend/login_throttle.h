// Failed logins counted per remote address, so that guessing passwords is
// slow however many times a client reconnects: after each failure the next
// answer to that address waits (Login.FailDelay, doubling up to eight times
// it), and from the fifth failure in a row a connection is closed after each
// one. A count is forgotten ten minutes after its last failure; at most
// maxHosts addresses are kept (the oldest go first).
//
// Thread safety: every operation takes the throttle's own lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace frontend {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int maxFailures = 5;  // in a row, before connections are closed
  static constexpr std::chrono::minutes expiry{10};
  static constexpr std::size_t maxHosts = 4096;

  // Records a failed login from `host` at `now`; answers the failures in a
  // row from it, this one included.
  int Failed(const std::string& host, Clock::time_point now);
  // Forgets the failures of `host` (it logged in).
  void Succeeded(const std::string& host);
  // The time before which the next answer to `host` must not go out; the
  // epoch when it need not wait.
  Clock::time_point NotBefore(const std::string& host) const;
  // The addresses kept.
  std::size_t Size() const;

 private:
  struct entry {
    int failures = 0;
    Clock::time_point last;       // of the last failure
    Clock::time_point notBefore;  // of the next answer
  };
  void makeRoomLocked(Clock::time_point now);

  mutable std::mutex mu;
  std::unordered_map<std::string, entry> hosts;  // GUARDED_BY(mu)
};

// The process-wide throttle of the login dialogue.
LoginThrottle& Throttle();

}  // namespace frontend
