// #REBOOT <reason>: saves every player and replaces the server process,
// keeping the connections, when Debug.AllowReboot is set and the actor is an
// operator. The reason is shown to everyone.
// $REBOOTREFUSED: tells the operator why the reboot they asked for was
// refused after it had started. Only the server issues it.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/hooks.h"
#include "cmd/internal/text.h"
#include "cmd/operator.h"
#include "cmd/state.h"
#include "config/settings.h"
#include "logging/log.h"

namespace cmd {
namespace {

// Why a reboot was refused, while $REBOOTREFUSED runs for its operator on
// this thread.
thread_local const std::vector<std::string>* refusal = nullptr;

}  // namespace

void reboot::process(state& s) {
  if (operatorRefused(s, "#REBOOT", config::Debug.AllowReboot, "Debug.AllowReboot")) return;
  if (s.input.empty()) {
    s.msg.Actor->SendInfo("Why reboot? Give a reason: everyone is shown it.");
    return;
  }
  const auto& hook = internal::rebootHook();
  const auto reason = internal::Join(s.input);
  LOG("#REBOOT by {}: {}", attr::FindName(s.actor)->GetName("someone"), reason);
  auto tell = [actor = std::weak_ptr<has::Thing>(s.actor)](const std::vector<std::string>& why) {
    const auto told = actor.lock();
    if (!told) return;
    refusal = &why;
    Script(told, "$REBOOTREFUSED");
    refusal = nullptr;
  };
  const auto refused = hook ? hook(attr::FindPlayer(s.actor)->GetAccount().ID(), reason, tell)
                            : std::optional<std::string>("this server cannot reboot");
  if (refused) {
    LOG("#REBOOT refused: {}", *refused);
    s.msg.Actor->SendBad("Cannot reboot: ", *refused);
    return;
  }
  s.msg.Actor->SendGood("Rebooting.");
  s.ok = true;
}

void rebootRefused::process(state& s) {
  if (!refusal || refusal->empty()) return;
  // Off the prompt line: the operator may have typed since.
  s.msg.Actor->SendBad("\nCannot reboot: ", refusal->front());
  for (std::size_t i = 1; i < refusal->size(); ++i) s.msg.Actor->SendInfo((*refusal)[i]);
  s.ok = true;
}

}  // namespace cmd
