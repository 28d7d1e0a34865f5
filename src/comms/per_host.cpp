#include "comms/per_host.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "config/settings.h"

namespace comms {
namespace {

std::mutex mu;
std::unordered_map<std::string, std::int64_t> open;  // GUARDED_BY(mu); no zero entries

}  // namespace

bool hostAcquire(const std::string& host) {
  const std::int64_t max = config::Server.MaxPerHost;
  std::lock_guard lock(mu);
  auto& n = open[host];
  if (max > 0 && n >= max) {
    if (n == 0) open.erase(host);
    return false;
  }
  ++n;
  return true;
}

void hostRelease(const std::string& host) {
  std::lock_guard lock(mu);
  const auto at = open.find(host);
  if (at != open.end() && --at->second <= 0) open.erase(at);
}

}  // namespace comms
