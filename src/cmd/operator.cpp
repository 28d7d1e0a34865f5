#include "cmd/operator.h"

#include <algorithm>

#include "attr/find.h"
#include "config/settings.h"
#include "text/unicode.h"

namespace cmd {
namespace {

bool isOperator(const state& s) {
  auto player = attr::FindPlayer(s.actor);
  if (!player->Found()) return false;
  const auto id = text::ToUpper(player->GetAccount().ID());
  if (id.empty()) return false;
  const auto& ops = config::Debug.Operators;
  return std::any_of(ops.begin(), ops.end(),
                     [&](const std::string& op) { return text::ToUpper(op) == id; });
}

}  // namespace

bool operatorRefused(state& s, std::string_view word, bool enabled, std::string_view key) {
  if (!enabled) {
    s.msg.Actor->SendBad(word,
                         " command is not available. Server not running with configuration option ",
                         key, "=true");
    return true;
  }
  if (!isOperator(s)) {
    s.msg.Actor->SendBad(word, " command is only available to operators.");
    return true;
  }
  return false;
}

}  // namespace cmd
