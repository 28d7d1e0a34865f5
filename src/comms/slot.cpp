#include "comms/slot.h"

#include "comms/leases.h"
#include "comms/per_host.h"

namespace comms {

std::optional<errc> Slot::Take(const std::string& from) {
  if (!leaseAcquire()) return errc::noLease;
  if (!hostAcquire(from)) {
    leaseRelease();
    return errc::hostFull;
  }
  host = from;
  held = true;
  return std::nullopt;
}

void Slot::Release() {
  if (!held) return;
  held = false;
  leaseRelease();
  hostRelease(host);
}

}  // namespace comms
