// Who may use the operator commands.
#pragma once

#include "cmd/state.h"

namespace cmd {

// True when the actor's account hash is one of Debug.Operators (compared
// case-insensitively). A Thing without an account is never an operator.
bool isOperator(const state& s);

}  // namespace cmd
