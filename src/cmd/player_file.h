// A player file as SAVE writes it, and writing it so that a crash leaves
// either the old file or the new one whole: one file at a time, or several
// together so that after a crash all of them are new or all are old.
//
// Thread safety: every function may be called from any thread; two writes
// of the same account never run at once (one account plays on one
// connection, and a kept file is written under the lock of kept_saves.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "has/has.h"

namespace cmd {

struct PlayerFile {
  std::string account;  // the account hash: the file is players/ACCOUNT.ykd
  std::string name;     // the character's name, for the log
  std::string text;     // the whole file
};

// The player file of `actor` standing in `where`: the account record, the
// character and every collectable Thing it carries, depth first. nullopt
// when `actor` has no Player attribute.
// REQUIRES: the outermost inventory of `actor` is locked.
std::optional<PlayerFile> Compose(const std::shared_ptr<has::Thing>& actor,
                                  const has::Inventory* where);

// Writes `file` beside the old one, flushed to disk, and renames it over
// the old one; false (logged) when any step fails, the old file then as it
// was. It replaces whatever is kept for the account (kept_saves.h) unless
// it fails. Reports to the save hook.
bool Write(const PlayerFile& file);

// Writes every file of `files` (distinct accounts) so that after a crash
// either all of them are the new ones or all are the old ones: each is
// written beside its old file, one intent record naming them all is
// written, then each is renamed over its old file and the intent removed.
// False (logged) when a step before the intent fails: nothing changed.
bool WriteTogether(const std::vector<PlayerFile>& files);

// Completes every joint write whose intent record was written before a
// crash (the renames it names that had not happened yet) and removes the
// record, logging "Completed an interrupted save: NAMES". Run at start-up
// before the temporary files are removed (frontend/stale_saves.h).
void CompleteInterruptedSaves();

namespace internal {
// Write without regard to what is kept (kept_saves.cpp writes with it).
bool writeFile(const PlayerFile& file);
}  // namespace internal

}  // namespace cmd
