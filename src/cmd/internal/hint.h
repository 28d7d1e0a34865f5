// The hint after a refusal that a name is not here (Commands.Hints).
#pragma once

#include <string>
#include <vector>

#include "cmd/state.h"

namespace cmd::internal {

// Tells the actor (info), when Commands.Hints is on, where a Thing answering
// to `name` lies in a container within reach: one in the location or
// carried, not a player, whose door (if it has one) is open. For example
// "The saffron bun is in the basket of buns." Nothing when none holds one.
void HintWhere(state& s, const std::vector<std::string>& name);

}  // namespace cmd::internal
