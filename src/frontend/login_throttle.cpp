#include "frontend/login_throttle.h"

#include <algorithm>

#include "config/settings.h"

namespace frontend {

int LoginThrottle::Failed(const std::string& host, Clock::time_point now) {
  std::lock_guard lock(mu);
  auto at = hosts.find(host);
  if (at == hosts.end()) {
    makeRoomLocked(now);
    at = hosts.emplace(host, entry{}).first;
  }
  auto& e = at->second;
  if (e.failures > 0 && now - e.last >= expiry) e = entry{};
  e.failures = std::min(e.failures + 1, maxFailures);
  e.last = now;
  // 1, 2, 4, 8, 8, ... times Login.FailDelay. Waits queue up: parallel
  // connections from one address do not guess any faster than one.
  const auto delay = config::Login.FailDelay * (1 << std::min(e.failures - 1, 3));
  e.notBefore = std::max(now, e.notBefore) + delay;
  return e.failures;
}

void LoginThrottle::Succeeded(const std::string& host) {
  std::lock_guard lock(mu);
  hosts.erase(host);
}

LoginThrottle::Clock::time_point LoginThrottle::NotBefore(const std::string& host) const {
  std::lock_guard lock(mu);
  const auto at = hosts.find(host);
  return at == hosts.end() ? Clock::time_point{} : at->second.notBefore;
}

std::size_t LoginThrottle::Size() const {
  std::lock_guard lock(mu);
  return hosts.size();
}

void LoginThrottle::makeRoomLocked(Clock::time_point now) {
  if (hosts.size() < maxHosts) return;
  std::erase_if(hosts, [now](const auto& h) {
    return now - h.second.last >= expiry && h.second.notBefore <= now;
  });
  while (hosts.size() >= maxHosts) {
    hosts.erase(std::min_element(hosts.begin(), hosts.end(), [](const auto& a, const auto& b) {
      return a.second.last < b.second.last;
    }));
  }
}

LoginThrottle& Throttle() {
  static LoginThrottle t;
  return t;
}

}  // namespace frontend
