// Temporary player files that a save interrupted by a crash left behind.
#pragma once

namespace frontend {

// Completes the joint saves a crash interrupted after they were committed
// (cmd::CompleteInterruptedSaves), then removes every "*.tmp" file left in
// the players directory under Server.DataDir, logging "Removed stale
// temporary player file: NAME" for each (or the error that kept it): those
// of saves never committed, which hold password digests and are never read.
// Run at start-up, before any connection can save.
void RemoveStaleSaves();

}  // namespace frontend
