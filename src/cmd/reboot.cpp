// #REBOOT <reason>: saves every player and replaces the server process,
// keeping the connections, when Debug.AllowReboot is set and the actor is an
// operator. The reason is shown to everyone.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/hooks.h"
#include "cmd/internal/text.h"
#include "cmd/operator.h"
#include "config/settings.h"
#include "logging/log.h"

namespace cmd {

void reboot::process(state& s) {
  if (operatorRefused(s, "#REBOOT", config::Debug.AllowReboot, "Debug.AllowReboot")) return;
  if (s.input.empty()) {
    s.msg.Actor->SendInfo("Why reboot? Give a reason: everyone is shown it.");
    return;
  }
  const auto& hook = internal::rebootHook();
  const auto reason = internal::Join(s.input);
  LOG("#REBOOT by {}: {}", attr::FindName(s.actor)->GetName("someone"), reason);
  const auto refused = hook ? hook(attr::FindPlayer(s.actor)->GetAccount().ID(), reason)
                            : std::optional<std::string>("this server cannot reboot");
  if (refused) {
    LOG("#REBOOT refused: {}", *refused);
    s.msg.Actor->SendBad("Cannot reboot: ", *refused);
    return;
  }
  s.msg.Actor->SendGood("Rebooting.");
  s.ok = true;
}

}  // namespace cmd
