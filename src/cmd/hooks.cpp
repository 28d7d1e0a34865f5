#include "cmd/hooks.h"

#include <atomic>

namespace cmd {
namespace {

std::atomic<CommandHook> commands{nullptr};
RebootHook reboot;  // written once at start-up, before any command runs

}  // namespace

void SetCommandHook(CommandHook hook) { commands.store(hook, std::memory_order_release); }
void SetRebootHook(RebootHook hook) { reboot = std::move(hook); }

namespace internal {

CommandHook commandHook() { return commands.load(std::memory_order_acquire); }

const RebootHook& rebootHook() { return reboot; }

}  // namespace internal
}  // namespace cmd
