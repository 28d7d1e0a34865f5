#include "comms/leases.h"

#include <atomic>
#include <cstdint>

#include "config/settings.h"

namespace comms {
namespace {

std::atomic<std::int64_t> leases{0};  // slots taken

}  // namespace

bool leaseAcquire() {
  auto taken = leases.load(std::memory_order_relaxed);
  do {
    if (taken >= config::Server.MaxPlayers) return false;
  } while (!leases.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel));
  return true;
}

void leaseRelease() { leases.fetch_sub(1, std::memory_order_acq_rel); }

}  // namespace comms
