// Failed logins counted per account and per remote address, so that
// guessing passwords is slow however many connections or addresses the
// guesser uses, and a guesser sharing an address with others locks out
// neither the address nor its other accounts for long:
// - each failure for an account puts its next password answer, from any
//   address, Login.FailDelay later (doubling up to eight times it); from the
//   fifth failure in a row the connection is closed after each one;
// - an address has a higher cap of its own: from its twentieth failure in a
//   row each failure closes the connection and holds back the next answer
//   to that address by eight times Login.FailDelay.
// A login clears its account's count only. A count is forgotten ten minutes
// after its last failure; at most maxKept accounts and as many addresses are
// kept (the oldest go first).
//
// Thread safety: every operation takes the throttle's own lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "locks/mutex.h"

namespace frontend {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int maxFailures = 5;       // in a row for an account
  static constexpr int hostMaxFailures = 20;  // in a row from an address
  static constexpr std::chrono::minutes expiry{10};
  static constexpr std::size_t maxKept = 4096;

  // The failures in a row, this one included.
  struct Failures {
    int account = 0;
    int host = 0;
    // Whether the connection that failed is closed.
    bool Closes() const { return account >= maxFailures || host >= hostMaxFailures; }
  };

  // Records a failed login for the account hash `account` from `host` at `now`.
  Failures Failed(const std::string& account, const std::string& host, Clock::time_point now);
  // Forgets the failures of `account` (it logged in); its address keeps its count.
  void Succeeded(const std::string& account);
  // The time before which the next answer to `host` must not go out: with
  // `account` (a connection at its password question), nor the next password
  // for it. The epoch when it need not wait.
  Clock::time_point NotBefore(const std::string& host, const std::string& account = {}) const;
  // Whether a password for `account` from `host` may be checked at `now`:
  // false while another connection's password for it is being checked, or
  // when that one's failure pushed the time back since this one waited for
  // NotBefore. When it may, the passwords of other connections for the
  // account (and from the address, past its cap) are held back as a failure
  // would hold them, until this one fails (Failed) or succeeds (Succeeded).
  bool Admit(const std::string& account, const std::string& host, Clock::time_point now);
  // The accounts and addresses kept.
  std::size_t Size() const;

 private:
  struct entry {
    int failures = 0;
    Clock::time_point last;       // of the last failure (of the first check, while none)
    Clock::time_point notBefore;  // of the next answer
  };
  using table = std::unordered_map<std::string, entry>;
  // The entry of `key`, made (room made first) or started again when expired.
  static entry& countLocked(table& t, const std::string& key, Clock::time_point now);
  static Clock::time_point notBeforeLocked(const table& t, const std::string& key);

  mutable locks::Mutex mu;
  table accounts GUARDED_BY(mu);
  table hosts GUARDED_BY(mu);
};

// The process-wide throttle of the login dialogue.
LoginThrottle& Throttle();

}  // namespace frontend
