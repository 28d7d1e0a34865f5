// A player file as a save writes it: the account record, the character and
// every collectable Thing it carries.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "has/has.h"

namespace players {

struct PlayerFile {
  std::string account;  // the account hash: the file is Path(account)
  std::string name;     // the character's name, for the log
  std::string text;     // the whole file
};

// The player file of `actor` standing in `where`: the account record, the
// character and every collectable Thing it carries, depth first. nullopt
// when `actor` has no Player attribute.
// REQUIRES: the outermost inventory of `actor` is locked.
std::optional<PlayerFile> Compose(const std::shared_ptr<has::Thing>& actor,
                                  const has::Inventory* where);

}  // namespace players
