#include "comms/descriptors.h"

#include <sys/resource.h>

#include <algorithm>
#include <asio/ip/tcp.hpp>
#include <cerrno>
#include <cstring>

#include "comms/comms.h"
#include "comms/leases.h"
#include "config/settings.h"
#include "exec/pool.h"
#include "logging/log.h"

namespace comms {

std::int64_t KeptDescriptors() {
  return spareDescriptors + loopDescriptors * exec::Workers() +
         (!config::Stats.MetricsPort.Off() ? maxHttpConnections + 2 : 0);
}

namespace {

// Makes every worker's event loop open its descriptors now. Asio opens them
// with the first socket or timer served there; out of descriptors by then,
// that would throw where nothing can catch it and end the process.
void openLoopDescriptors() {
  for (int i = 0; i < exec::Workers(); ++i) asio::ip::tcp::socket unopened(exec::NextContext());
}

}  // namespace

std::int64_t RaiseDescriptorLimit() {
  openLoopDescriptors();
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    LOG("Cannot read the descriptor limit: {}", std::strerror(errno));
    return -1;
  }
  if (limit.rlim_cur < limit.rlim_max) {
    const rlim_t was = limit.rlim_cur;
    rlimit raised = limit;
    // An unlimited hard limit cannot be the soft one: the kernel caps
    // descriptors at fs.nr_open, 2^20 by default.
    if (raised.rlim_max == RLIM_INFINITY) raised.rlim_max = 1 << 20;
    raised.rlim_cur = raised.rlim_max;
    raised.rlim_max = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
      limit = raised;
      LOG("Descriptor limit raised from {} to {}", was, limit.rlim_cur);
    } else {
      LOG("Cannot raise the descriptor limit from {}: {}", was, std::strerror(errno));
    }
  }
  const auto soft = static_cast<std::int64_t>(limit.rlim_cur);
  const std::int64_t kept = KeptDescriptors();
  if (limit.rlim_cur != RLIM_INFINITY && config::Server.MaxPlayers + kept > soft) {
    const std::int64_t slots = std::max<std::int64_t>(soft - kept, 0);
    LOG("Warning: Server.MaxPlayers {} and {} spare descriptors exceed the descriptor limit {}: "
        "connections beyond {} are turned away as busy",
        config::Server.MaxPlayers, kept, soft, slots);
    leaseCap(slots);
  }
  return soft;
}

}  // namespace comms
