// Player files that could not be written when their character left the
// world (a dropped connection, a shutdown, a hand-over): kept here and
// written again with back-off until a write succeeds, or a newer save of
// the same account replaces them. A login reads a kept file before the one
// on disk, so nothing gained since the last good save is lost meanwhile.
//
// Thread safety: every function may be called from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "players/file.h"

namespace players {

// Keeps `file` in place of one kept for the same account and makes sure a
// write of it is scheduled; logs "Character kept unsaved: NAME (ACCOUNT.ykd);
// saving again in DELAY".
void Keep(PlayerFile file);

// The text kept for `account`; nullopt when nothing is kept for it.
std::optional<std::string> Kept(std::string_view account);

// Tries to write every kept file now. Answers the names of the characters
// still not saved, sorted.
std::vector<std::string> SaveKept();

// The names of the characters kept unsaved, sorted; writes nothing.
std::vector<std::string> Unsaved();

namespace internal {
// Runs `write`, a new save of `accounts`, which replaces what is kept for
// them: no kept file of theirs is written while it runs, and one comes back
// only when `write` answers false.
bool superseding(const std::vector<std::string>& accounts, const std::function<bool()>& write);
}  // namespace internal

}  // namespace players
