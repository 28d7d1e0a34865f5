// Writing player files so that a crash leaves either the old file or the
// new one whole: one file at a time, or several together so that after a
// crash all of them are new or all are old.
//
// Thread safety: every function may be called from any thread; two writes
// of the same account never run at once (one account plays on one
// connection, and a kept file is written under the lock of kept.cpp).
#pragma once

#include <vector>

#include "players/file.h"

namespace players {

// Called after every save's attempt to write a player file: whether it was
// written. Set once at start-up, before any save; unset, nothing is told.
using SaveHook = void (*)(bool saved);
void SetSaveHook(SaveHook hook);

// Saves `file`: writes it beside the old one, flushed to disk, renames it
// over the old one and logs "Player saved: ACCOUNT.ykd"; false (logged)
// when any step fails, the old file then as it was. It replaces whatever is
// kept for the account (kept.h) unless it fails. Reports to the save hook.
bool Write(const PlayerFile& file);

// Write for a file changed as it was read (a login renewing the password's
// form): no "Player saved" line, nothing reported to the save hook.
bool Rewrite(const PlayerFile& file);

// Saves every file of `files` (distinct accounts) so that after a crash
// either all of them are the new ones or all are the old ones: each is
// written beside its old file, one intent record naming them all is
// written, then each is renamed over its old file and the intent removed.
// False (logged) when a step before the intent fails: nothing changed.
bool WriteTogether(const std::vector<PlayerFile>& files);

// Completes every joint write whose intent record was written before a
// crash (the renames it names that had not happened yet) and removes the
// record, logging "Completed an interrupted save: NAMES". Run at start-up
// before the temporary files are removed (RemoveStaleSaves).
void CompleteInterruptedSaves();

// Completes the interrupted joint saves (CompleteInterruptedSaves), then
// removes every "*.tmp" file left in Dir(), logging "Removed stale
// temporary player file: NAME" for each (or the error that kept it): those
// of saves never committed, which hold password digests and are never read.
// Run at start-up, before any connection can save.
void RemoveStaleSaves();

namespace internal {
// Write without regard to what is kept (kept.cpp writes with it).
bool writeFile(const PlayerFile& file);
}  // namespace internal

}  // namespace players
