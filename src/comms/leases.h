// The connection slots: at most Server.MaxPlayers connections hold one, and
// no more than the descriptor limit leaves room for. Thread-safe; no
// operation ever waits.
#pragma once

#include <cstdint>

namespace comms {

// Takes a slot; false when all Server.MaxPlayers are taken.
bool leaseAcquire();
// Gives back a slot taken by leaseAcquire.
void leaseRelease();
// Caps the slots at `n` below Server.MaxPlayers; negative: no cap. Set at
// start-up from the descriptor limit.
void leaseCap(std::int64_t n);

}  // namespace comms
