#include "comms/outcome.h"

#include <fmt/format.h>

#include <utility>

namespace comms {

Failure OwnFailure(errc e) {
  const std::error_code ec = e;
  return {ec, ec.message(), Temporary(ec)};
}

Outcome::Outcome(std::string local, std::string remote)
    : local(std::move(local)), remote(std::move(remote)) {}

Failure Outcome::Error() const {
  locks::MutexLock lock(mu);
  return err;
}

void Outcome::Set(Failure f) {
  locks::MutexLock lock(mu);
  if (err.code) return;
  err = std::move(f);
  permanent.store(!err.temporary, std::memory_order_release);
}

Failure Outcome::Net(std::string_view op, const std::error_code& ec) const {
  return {ec, fmt::format("{} tcp {}->{}: {}", op, local, remote, ec.message()), Temporary(ec)};
}

}  // namespace comms
