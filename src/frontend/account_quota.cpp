#include "frontend/account_quota.h"

#include <algorithm>

#include "config/settings.h"

namespace frontend {

bool AccountQuota::Allows(const std::string& host, Clock::time_point now) {
  const auto limit = config::Login.AccountsPerHour;
  if (limit <= 0) return true;
  locks::MutexLock lock(mu);
  const auto at = hosts.find(host);
  return at == hosts.end() || static_cast<std::int64_t>(expireLocked(at, now)) < limit;
}

void AccountQuota::Created(const std::string& host, Clock::time_point now) {
  if (config::Login.AccountsPerHour <= 0) return;
  locks::MutexLock lock(mu);
  auto at = hosts.find(host);
  if (at == hosts.end()) {
    if (hosts.size() >= maxHosts) {
      for (auto it = hosts.begin(); it != hosts.end();) expireLocked(it++, now);
    }
    while (hosts.size() >= maxHosts) {
      hosts.erase(std::min_element(hosts.begin(), hosts.end(), [](const auto& a, const auto& b) {
        return a.second.front() < b.second.front();
      }));
    }
    at = hosts.emplace(host, std::deque<Clock::time_point>{}).first;
  }
  at->second.push_back(now);
}

std::size_t AccountQuota::Size() const {
  locks::MutexLock lock(mu);
  return hosts.size();
}

std::size_t AccountQuota::expireLocked(table::iterator at, Clock::time_point now) {
  auto& times = at->second;
  while (!times.empty() && now - times.front() >= window) times.pop_front();
  const auto left = times.size();
  if (left == 0) hosts.erase(at);
  return left;
}

AccountQuota& Quota() {
  static AccountQuota q;
  return q;
}

}  // namespace frontend
