// Stopping the process in order, and the signals that ask for it: SIGTERM
// and SIGINT stop the server, SIGHUP reboots it; a stopping signal while it
// stops ends the process at once. The three are blocked in every thread and
// read from a signalfd, so one sent while nothing reads them (before the
// reader starts, during a reboot and across its exec) waits, pending, instead
// of ending the process.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string_view>

namespace server {

// Blocks the handled signals in the calling thread, and so in every thread
// started from it, and ignores SIGPIPE (a closed log pipe must not end the
// process). Call first thing in main, before any thread starts. The blocked
// mask and the ignored SIGPIPE survive the exec of a reboot.
void BlockSignals();

// Reads the handled signals on exec::Context(). Call once, before
// exec::Run; signals that arrived earlier are read as soon as it runs.
void HandleSignals();

// Holds the signal reader: while the lock lives no signal is read, so every
// one sent stays pending, for this process or for the one an exec starts.
std::unique_lock<std::mutex> HoldSignals();

// Stops accepting, takes every player out of the world as QUIT does (the
// rest is saved), closes every connection with its farewell and then stops
// exec::Run, all within 10 s; past that the process exits with a failure
// status, logging who was not saved. Characters whose save failed as they
// left are tried once more and those still unsaved named in the log
// ("Shutdown: characters never saved: NAMES"). `why` goes to the log. False,
// with nothing done, when a shutdown or reboot is under way.
bool Shutdown(std::string_view why);

// Waits, at most `within`, for every connection to close or be handed over,
// told when the last one goes: `sweep` (comms::ShutdownAll or HandOverAll) is
// applied again whenever a connection opens meanwhile. Then `done` runs on
// exec::Context(), told whether every connection went.
void AwaitNoConnections(std::chrono::seconds within, std::function<void()> sweep,
                        std::function<void(bool all)> done);

// Claims the stop for a reboot; false when a shutdown or reboot is under way.
// While the reboot is under way signals are left pending, unread.
bool BeginReboot();
// Gives the stop back after a failed or refused reboot; the signals that
// waited are read then.
void EndReboot();

}  // namespace server
