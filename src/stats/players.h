// The list of players in the game, in order of entry. Thread-safe: every
// operation holds the list's own lock (so Name lookups must never take it).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "has/thing.h"

namespace stats {

void Add(const std::shared_ptr<has::Thing>& player);
// Removes the first entry that is `player`; an emptied list is reclaimed,
// logging "Last one out reclaims the player list: %d slots reclaimed".
void Remove(const std::shared_ptr<has::Thing>& player);
bool Find(const std::shared_ptr<has::Thing>& player);
// The first player whose name is `name`, letter case ignored; nullptr if none.
std::shared_ptr<has::Thing> Named(std::string_view name);
// The names (default "Someone") of every player but `omit`, in list order.
std::vector<std::string> List(const std::shared_ptr<has::Thing>& omit = nullptr);
std::size_t Len();

}  // namespace stats
