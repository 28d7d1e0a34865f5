// The connection slots: at most Server.MaxPlayers connections hold one.
// Thread-safe; neither operation ever waits.
#pragma once

namespace comms {

// Takes a slot; false when all Server.MaxPlayers are taken.
bool leaseAcquire();
// Gives back a slot taken by leaseAcquire.
void leaseRelease();

}  // namespace comms
