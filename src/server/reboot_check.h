// The check a reboot makes before it hands anyone over: the binary the
// reboot will run loads the configuration and the zones the new process
// would load and checks them as lodestar-check does, in a process of its own
// so that this one's settings and world stay as they are.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

// In a process started by CheckBeforeReboot: checks, writes each error
// found to standard output, one a line, and returns lodestar-check's exit
// status. In any other process: nothing, at once.
std::optional<int> RunRebootCheck(int argc, char** argv);

// Runs `binary` with `args` (the first its own name) as a check, within a
// time bound, and then `done` on exec::Context() with nothing when the
// configuration and zones can be rebooted into; else with what is wrong: a
// first line that says so, then the errors found, one a line.
void CheckBeforeReboot(const std::string& binary, const std::vector<std::string>& args,
                       std::function<void(std::vector<std::string> wrong)> done);

}  // namespace server
