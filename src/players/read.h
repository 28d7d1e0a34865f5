// Reading a player file and rebuilding the character it holds.
//
// Thread safety: any thread; the Things made are in no location until the
// caller puts them in one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "attr/thing.h"
#include "logging/conn.h"
#include "recordjar/recordjar.h"

namespace players {

// The whole player file of the account hash `account`: the one kept
// unsaved when there is one (kept.h), which is newer, else the one on disk;
// nullopt when that cannot be opened or closed, logged to `log` ("Error
// opening account: ACCOUNT.ykd", "Error closing account: ACCOUNT.ykd").
std::optional<std::string> Read(std::string_view account, const logging::Conn& log);

// The character from the records of `jar` after the account record: the
// Things linked by their inventory fields, each placed once and never into
// itself or anything inside it, then one full copy of the first record's
// Thing, answering to PLAYER. nullptr, logged to `log` ("[Record N]
// Inventory nested deeper than MAX levels: ACCOUNT.ykd"), when the Things
// nest deeper than Inventory.MaxDepth (the character's own contents stand
// at level 1). REQUIRES: `jar` has at least two records.
std::shared_ptr<attr::Thing> Assemble(const recordjar::Jar& jar, std::string_view account,
                                      const logging::Conn& log);

}  // namespace players
