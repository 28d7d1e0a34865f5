#include "comms/leases.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "config/settings.h"

namespace comms {
namespace {

std::atomic<std::int64_t> leases{0};  // slots taken
std::atomic<std::int64_t> cap{-1};    // slots the descriptors leave room for; -1: no cap

}  // namespace

bool leaseAcquire() {
  const std::int64_t c = cap.load(std::memory_order_relaxed);
  const std::int64_t max =
      c < 0 ? config::Server.MaxPlayers : std::min(config::Server.MaxPlayers, c);
  auto taken = leases.load(std::memory_order_relaxed);
  do {
    if (taken >= max) return false;
  } while (!leases.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel));
  return true;
}

void leaseRelease() { leases.fetch_sub(1, std::memory_order_acq_rel); }

void leaseCap(std::int64_t n) { cap.store(n, std::memory_order_relaxed); }

}  // namespace comms
