// The routines of JUNK that QUIT and $CLEANUP share.
#pragma once

#include <memory>

#include "cmd/state.h"

namespace cmd {

// Asks for the origins of `thing` and of everything it holds, at any depth.
void lockOrigins(state& s, const std::shared_ptr<has::Thing>& thing);

// Takes `thing` and everything in it out of play, depth first: a collectable
// Thing is freed; a world object goes back, disabled, to its origin and is
// brought back by its reset (or by a "$RESET" event a second later).
// REQUIRES: the locations of every origin involved are locked.
void dispose(const std::shared_ptr<has::Thing>& thing);

}  // namespace cmd
