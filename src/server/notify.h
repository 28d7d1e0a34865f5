// Tells the service manager how the server stands (sd_notify): ready once
// every listener is up, reloading while a reboot is under way (the exec keeps
// the PID, so the new process's ready ends it), stopping. Does nothing outside
// systemd (no NOTIFY_SOCKET) and in a build without libsystemd.
#pragma once

namespace server {

void NotifyReady();
void NotifyReloading();
void NotifyStopping();

}  // namespace server
