// What the process installs at start-up for the command processor to report
// to and to ask of: the watch on commands, and the reboot. Each
// is set once, before any command runs; none is required (unset, nothing is
// reported and #REBOOT is refused).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "has/thing.h"

namespace cmd {

// Called once for each command typed or issued (never for sub-commands),
// after it has run: its word ("unknown" when no command has it, "" for a
// blank line) and how long it took, lock waits included.
using CommandHook = void (*)(std::string_view word, std::chrono::nanoseconds took);
void SetCommandHook(CommandHook hook);

// Asked by #REBOOT with the operator's account hash, the reason, and what to
// call (from any thread, with no lock held) should the reboot be refused
// after it has started: that tells the operator why. It must not wait (the
// operator's location is locked): it starts the reboot and returns, or
// returns why it cannot.
using RebootRefused = std::function<void(const std::vector<std::string>& why)>;
using RebootHook = std::function<std::optional<std::string>(
    const std::string& account, const std::string& reason, RebootRefused refused)>;
void SetRebootHook(RebootHook hook);

namespace internal {
CommandHook commandHook();
const RebootHook& rebootHook();
}  // namespace internal

}  // namespace cmd
