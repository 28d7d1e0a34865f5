#include "frontend/login_throttle.h"

#include <algorithm>

#include "config/settings.h"

namespace frontend {

namespace {

// 1, 2, 4, 8, 8, ... times Login.FailDelay for the `failures`th failure.
std::chrono::seconds accountDelay(int failures) {
  return config::Login.FailDelay * (1 << std::min(failures - 1, 3));
}

}  // namespace

LoginThrottle::Failures LoginThrottle::Failed(const std::string& account, const std::string& host,
                                              Clock::time_point now) {
  locks::MutexLock lock(mu);
  auto& a = countLocked(accounts, account, now);
  a.failures = std::min(a.failures + 1, maxFailures);
  a.last = now;
  a.notBefore = now + accountDelay(a.failures);
  auto& h = countLocked(hosts, host, now);
  h.failures = std::min(h.failures + 1, hostMaxFailures);
  h.last = now;
  if (h.failures == hostMaxFailures) h.notBefore = now + config::Login.FailDelay * 8;
  return {a.failures, h.failures};
}

void LoginThrottle::Succeeded(const std::string& account) {
  locks::MutexLock lock(mu);
  accounts.erase(account);
}

LoginThrottle::Clock::time_point LoginThrottle::NotBefore(const std::string& host,
                                                          const std::string& account) const {
  locks::MutexLock lock(mu);
  const auto h = notBeforeLocked(hosts, host);
  return account.empty() ? h : std::max(h, notBeforeLocked(accounts, account));
}

bool LoginThrottle::Admit(const std::string& account, const std::string& host,
                          Clock::time_point now) {
  locks::MutexLock lock(mu);
  if (now < notBeforeLocked(accounts, account) || now < notBeforeLocked(hosts, host)) return false;
  // Checks under way at once must not all go through: each holds the
  // others back as its failure would.
  auto& a = countLocked(accounts, account, now);
  a.notBefore = now + accountDelay(std::min(a.failures + 1, maxFailures));
  if (auto h = hosts.find(host); h != hosts.end() && h->second.failures == hostMaxFailures) {
    h->second.notBefore = now + config::Login.FailDelay * 8;
  }
  return true;
}

std::size_t LoginThrottle::Size() const {
  locks::MutexLock lock(mu);
  return accounts.size() + hosts.size();
}

LoginThrottle::entry& LoginThrottle::countLocked(table& t, const std::string& key,
                                                 Clock::time_point now) {
  auto at = t.find(key);
  if (at == t.end()) {
    if (t.size() >= maxKept) {
      std::erase_if(t, [now](const auto& e) {
        return now - e.second.last >= expiry && e.second.notBefore <= now;
      });
    }
    while (t.size() >= maxKept) {
      t.erase(std::min_element(t.begin(), t.end(), [](const auto& a, const auto& b) {
        return a.second.last < b.second.last;
      }));
    }
    at = t.emplace(key, entry{0, now, {}}).first;
  }
  auto& e = at->second;
  if (e.failures > 0 && now - e.last >= expiry) e = entry{0, now, {}};
  return e;
}

LoginThrottle::Clock::time_point LoginThrottle::notBeforeLocked(const table& t,
                                                                const std::string& key) {
  const auto at = t.find(key);
  return at == t.end() ? Clock::time_point{} : at->second.notBefore;
}

LoginThrottle& Throttle() {
  static LoginThrottle t;
  return t;
}

}  // namespace frontend
