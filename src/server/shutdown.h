// Stopping the process in order, and the signals that ask for it: SIGTERM
// and SIGINT stop the server, SIGHUP reboots it; a stopping signal while it
// stops or reboots ends the process at once.
#pragma once

#include <string_view>

namespace server {

// Handles the signals on event::Context(). Call once, before event::Run.
void HandleSignals();

// Stops accepting, takes every player out of the world as QUIT does (the
// rest is saved), closes every connection with its farewell and then stops
// event::Run, all within 10 s; past that the process exits with a failure
// status, logging who was not saved. Characters whose save failed as they
// left are tried once more and those still unsaved named in the log
// ("Shutdown: characters never saved: NAMES"). `why` goes to the log. Runs once.
void Shutdown(std::string_view why);

// Claims the stop for a reboot; false when a shutdown or reboot is under way.
bool BeginReboot();
// Gives the stop back after a failed reboot.
void EndReboot();

}  // namespace server
