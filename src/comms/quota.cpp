#include "comms/quota.h"

#include <utility>

namespace comms {

Quota::Ticket::~Ticket() {
  if (quota) quota->release(address);
}

Quota::Ticket& Quota::Ticket::operator=(Ticket&& other) noexcept {
  if (this == &other) return *this;
  if (quota) quota->release(address);
  quota = std::move(other.quota);
  address = std::move(other.address);
  return *this;
}

std::shared_ptr<Quota> Quota::New(std::int64_t max, std::int64_t perAddress) {
  return std::shared_ptr<Quota>(new Quota(max, perAddress));
}

Quota::Taken Quota::Take(const std::string& address, Tally::Clock::time_point now) {
  std::lock_guard lock(mu);
  const auto at = holders.find(address);
  const std::int64_t mine = at == holders.end() ? 0 : at->second;
  if (held >= max || (perAddress > 0 && mine >= perAddress)) {
    return {std::nullopt, held < max, refusals.Count(now)};
  }
  ++held;
  ++holders[address];
  return {Ticket(shared_from_this(), address), false, refusals.Due(now)};
}

void Quota::release(const std::string& address) {
  std::lock_guard lock(mu);
  --held;
  const auto at = holders.find(address);
  if (at != holders.end() && --at->second <= 0) holders.erase(at);
}

}  // namespace comms
