// The reboot: every player saved and out of the world, the connections and
// the listener handed to a fresh process of the server binary, which takes
// them back (the hand-over file, a record jar in the data directory).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

// Keeps the path the binary was started from and the command line, for the
// exec. Call first thing in main.
void RememberCommandLine(int argc, char** argv);

// Told, from any thread and with no lock held, why a reboot that had
// started was refused: one line or more.
using Refused = std::function<void(const std::vector<std::string>& why)>;

// Starts a reboot asked by the operator of account hash `account` (empty:
// a signal) with `reason` (shown to everyone; may be empty) and returns at
// once; or returns why it cannot start (nothing done). First the new
// configuration and zones are checked (CheckBeforeReboot): when they have
// errors the reboot is refused, logged and `refused` told, and no one
// notices anything. Should the exec fail, the process keeps running, takes
// its connections back, logs why and tells the operator.
std::optional<std::string> Reboot(std::string account, std::string reason, Refused refused = {});

// In a process started by a reboot: takes back the listener and the
// connections named by the hand-over file and removes it. Returns false
// when this process was not started by a reboot, or when the listener could
// not be taken back (logged; the connections are closed).
bool TakeBack();

}  // namespace server
