// Who may use the operator commands.
#pragma once

#include <string_view>

#include "cmd/state.h"

namespace cmd {

// The gate of the operator command `word` ("#DUMP"), which the setting `key`
// ("Debug.AllowDump", now `enabled`) switches on: true, after telling the
// actor why, when the setting is off or the actor is not an operator, that
// is when the actor's account hash is not one of Debug.Operators (compared
// case-insensitively; a Thing without an account is never an operator).
bool operatorRefused(state& s, std::string_view word, bool enabled, std::string_view key);

}  // namespace cmd
