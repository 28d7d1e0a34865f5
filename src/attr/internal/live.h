// The table of live Things by address, for the operator's dump by identity:
// a typed address is looked up here instead of being dereferenced. Holds
// addresses only; a Thing hands out a reference to itself through its own
// weak reference. Thread-safe (sharded mutexes).
#pragma once

#include <cstdint>
#include <memory>

#include "has/thing.h"

namespace attr {
class Thing;
}  // namespace attr

namespace attr::internal {

// Enters `thing` under its address (as a has::Thing).
// REQUIRES: `thing` is owned by a shared_ptr.
void RegisterLive(const Thing& thing);
// Drops the entry of `thing`, if any; its destructor calls it first, before
// any member is gone.
void UnregisterLive(const Thing& thing);
// The live Thing at `address`; nullptr when none is. Dereferences only an
// address found in the table, under the lock its destructor must take.
std::shared_ptr<has::Thing> LookupLive(std::uintptr_t address);

}  // namespace attr::internal
