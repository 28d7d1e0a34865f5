#include "cmd/hooks.h"

#include <atomic>

namespace cmd {
namespace {

std::atomic<CommandHook> commands{nullptr};
std::atomic<SaveHook> saves{nullptr};
RebootHook reboot;  // written once at start-up, before any command runs

}  // namespace

void SetCommandHook(CommandHook hook) { commands.store(hook, std::memory_order_release); }
void SetSaveHook(SaveHook hook) { saves.store(hook, std::memory_order_release); }
void SetRebootHook(RebootHook hook) { reboot = std::move(hook); }

namespace internal {

CommandHook commandHook() { return commands.load(std::memory_order_acquire); }

void reportSave(bool saved) {
  if (auto hook = saves.load(std::memory_order_acquire)) hook(saved);
}

const RebootHook& rebootHook() { return reboot; }

}  // namespace internal
}  // namespace cmd
