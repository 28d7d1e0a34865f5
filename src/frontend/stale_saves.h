// Temporary player files that a save interrupted by a crash left behind.
#pragma once

namespace frontend {

// Removes every "*.tmp" file in the players directory under Server.DataDir,
// logging "Removed stale temporary player file: NAME" for each (or the error
// that kept it). They hold password digests and are never read. Run at
// start-up, before any connection can save.
void RemoveStaleSaves();

}  // namespace frontend
