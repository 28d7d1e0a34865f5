// How deeply Things are nested inside one another, and the limit on it
// (Inventory.MaxDepth) that keeps every walk over containment short.
//
// Levels: the Things directly inside a location, a player or a Thing that is
// in no inventory stand at level 1; each container between adds one. A player
// starts a count of its own, so picking a container up or dropping it leaves
// the levels of its contents as they were.
//
// Thread safety: as for the inventories walked (the outermost lock is held,
// or the Things are not yet in the world).
#pragma once

#include <cstddef>
#include <memory>

#include "has/inventory.h"
#include "has/thing.h"

namespace attr {

// Inventory.MaxDepth: the deepest level a Thing may stand at.
std::size_t MaxDepth();

// The level of the Things directly inside `inv`, walking up at most
// MaxDepth() + 1 containers (a longer chain answers MaxDepth() + 1).
std::size_t Level(const std::shared_ptr<has::Inventory>& inv);

// The levels of Things inside `thing`: 0 when it holds nothing, 1 when it
// holds only Things that hold nothing, and so on over enabled and disabled
// Things alike. Iterative, and every Thing is visited once (templates are
// shared), so it ends on any shape; a chain deeper than `limit`, or a Thing
// that holds itself, answers `limit` + 1.
std::size_t Height(const std::shared_ptr<has::Thing>& thing, std::size_t limit);

// Whether `thing` put into `inv` leaves every Thing at level MaxDepth() or
// above; `above` counts levels that `inv`'s chain will still gain (a
// template that is yet to be placed in a location).
bool Fits(const std::shared_ptr<has::Thing>& thing, const std::shared_ptr<has::Inventory>& inv,
          std::size_t above = 0);
// Fits with the level of the inventory's Things given: `level` is
// Level(inv) + above, for a caller placing many Things in one inventory.
bool FitsAt(const std::shared_ptr<has::Thing>& thing, std::size_t level);

}  // namespace attr
