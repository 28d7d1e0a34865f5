// The table of live Things by address, for the operator's dump by identity:
// a typed address is looked up here instead of being dereferenced. Holds weak
// references only. Thread-safe (sharded mutexes).
#pragma once

#include <cstdint>
#include <memory>

#include "has/thing.h"

namespace attr::internal {

// Enters `thing` under its address.
void RegisterLive(const std::shared_ptr<has::Thing>& thing);
// Drops the entry of the Thing at `thing`; called from its destructor.
void UnregisterLive(const has::Thing* thing);
// The live Thing at `address`; nullptr when none is (never dereferences it).
std::shared_ptr<has::Thing> LookupLive(std::uintptr_t address);

}  // namespace attr::internal
