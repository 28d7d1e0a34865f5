#include "server/notify.h"

#include <ctime>

#ifdef LODESTAR_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace server {
namespace {

// The environment is kept: the process a reboot execs tells systemd too.
void notify([[maybe_unused]] const char* state) {
#ifdef LODESTAR_HAVE_SYSTEMD
  sd_notify(0, state);
#endif
}

}  // namespace

void NotifyReady() { notify("READY=1\nSTATUS=Accepting connections"); }

void NotifyReloading() {
#ifdef LODESTAR_HAVE_SYSTEMD
  // systemd from 253 times the reload from MONOTONIC_USEC; older ones ignore it.
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  sd_notifyf(0, "RELOADING=1\nSTATUS=Rebooting\nMONOTONIC_USEC=%llu",
             static_cast<unsigned long long>(ts.tv_sec) * 1000000ULL +
                 static_cast<unsigned long long>(ts.tv_nsec) / 1000ULL);
#endif
}

void NotifyStopping() { notify("STOPPING=1\nSTATUS=Shutting down"); }

}  // namespace server
