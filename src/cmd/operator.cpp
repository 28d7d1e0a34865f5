#include "cmd/operator.h"

#include <algorithm>

#include "attr/find.h"
#include "config/settings.h"
#include "text/unicode.h"

namespace cmd {

bool isOperator(const state& s) {
  auto player = attr::FindPlayer(s.actor);
  if (!player->Found()) return false;
  const auto id = text::ToUpper(player->GetAccount().ID());
  if (id.empty()) return false;
  const auto& ops = config::Debug.Operators;
  return std::any_of(ops.begin(), ops.end(), [&](const std::string& op) { return text::ToUpper(op) == id; });
}

}  // namespace cmd
