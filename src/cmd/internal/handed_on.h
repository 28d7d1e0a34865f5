// Saving the players between whom a thing passed, so that after a crash
// the thing is never in two player files.
#pragma once

#include <memory>

#include "cmd/state.h"

namespace cmd::internal {

// After `thing` left the actor of `s` for `receiver` (another player), or for
// the location or a container in it (`receiver` null) where another player
// may take it: writes the actor's player file, and the receiver's, together
// (players/write.h). Nothing is written for a thing no file holds (one that is
// not collectable), nor for a character without an account. False when the
// write failed: the actor has been told, and the caller puts `thing` back.
// REQUIRES: s.where is locked and holds the actor and `receiver`.
bool SaveHandedOn(state& s, const std::shared_ptr<has::Thing>& thing,
                  const std::shared_ptr<has::Thing>& receiver = nullptr);

}  // namespace cmd::internal
