#include "attr/inventory.h"

#include <algorithm>
#include <utility>

#include "attr/adjectives.h"
#include "attr/find.h"
#include "attr/locate.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "recordjar/encode.h"

namespace attr {
namespace {

using ThingList = std::vector<std::shared_ptr<has::Thing>>;

// The position of `thing` (by identity) in `list`, or list.end().
ThingList::iterator find(ThingList& list, const std::shared_ptr<has::Thing>& thing) {
  return std::find_if(list.begin(), list.end(),
                      [p = thing.get()](const auto& t) { return t.get() == p; });
}

bool isNarrative(const std::shared_ptr<has::Thing>& t) { return FindNarrative(t)->Found(); }
bool isPlayer(const std::shared_ptr<has::Thing>& t) { return FindPlayer(t)->Found(); }

// `t`'s Player attribute when it has one, else nullptr.
std::shared_ptr<has::Player> playerOf(const std::shared_ptr<has::Thing>& t) {
  auto p = FindPlayer(t);
  return p->Found() ? p : nullptr;
}

// Rebuilds `list` with no spare capacity once the spare reaches its length
// plus `compact`.
template <typename List>
void shrink(List& list, std::size_t compact) {
  if (list.capacity() - list.size() >= list.size() + compact) List(list).swap(list);
}

}  // namespace

Inventory::Inventory() : Attribute(Bit(has::Set::Inventory)) {}

std::shared_ptr<Inventory> NewInventory(const std::vector<std::shared_ptr<has::Thing>>& things) {
  auto inv = std::make_shared<Inventory>();
  inv->contents.reserve(things.size());
  for (const auto& t : things) {
    inv->Add(t);
    inv->Enable(t);
  }
  return inv;
}

void* Inventory::OfferSet(has::Set) noexcept { return static_cast<has::Inventory*>(this); }

void Inventory::Add(const std::shared_ptr<has::Thing>& thing) {
  disabled.push_back(thing);
  std::shared_ptr<has::Inventory> self = shared_from_this();
  if (auto locate = FindLocate(thing); locate->Found()) {
    locate->SetWhere(self);
  } else {
    thing->Add({NewLocate(self)});
  }
}

void Inventory::Enable(const std::shared_ptr<has::Thing>& thing) {
  auto it = find(disabled, thing);
  if (it == disabled.end()) return;
  disabled.erase(it);
  changed();
  const bool narrative = isNarrative(thing);
  if (narrative) {
    contents.insert(contents.begin(), thing);
    ++split;
  } else {
    contents.push_back(thing);
  }
  if (auto p = playerOf(thing)) addPlayer(thing, std::move(p), narrative);
}

void Inventory::Disable(const std::shared_ptr<has::Thing>& thing) {
  auto it = find(contents, thing);
  if (it == contents.end()) return;
  bool narrative = static_cast<std::size_t>(it - contents.begin()) < split;
  contents.erase(it);
  changed();
  disabled.push_back(thing);
  FindLocate(thing)->SetWhere(shared_from_this());
  if (narrative) --split;
  if (isPlayer(thing)) dropPlayer(thing, narrative);
}

// An item that is a player is kept in `players` too, at the end as in
// contents; a narrative that is a player is only counted.
void Inventory::addPlayer(const std::shared_ptr<has::Thing>& thing,
                          std::shared_ptr<has::Player> player, bool narrative) {
  if (narrative) {
    ++narrativePlayers;
  } else {
    players.push_back({thing, std::move(player), FindName(thing)});
  }
}

void Inventory::dropPlayer(const std::shared_ptr<has::Thing>& thing, bool narrative) {
  if (narrative) {
    --narrativePlayers;
  } else {
    players.erase(std::find_if(players.begin(), players.end(),
                               [&](const auto& p) { return p.thing == thing; }));
  }
}

void Inventory::Remove(const std::shared_ptr<has::Thing>& thing) {
  auto it = find(disabled, thing);
  if (it == disabled.end()) return;
  disabled.erase(it);
  if (disabled.empty()) ThingList().swap(disabled);
}

void Inventory::Move(const std::shared_ptr<has::Thing>& thing,
                     const std::shared_ptr<has::Inventory>& to) {
  auto* dest = dynamic_cast<Inventory*>(to.get());
  if (!thing || !dest) return;
  auto it = find(contents, thing);
  if (it == contents.end()) return;
  bool narrative = static_cast<std::size_t>(it - contents.begin()) < split;
  contents.erase(it);
  changed();
  dest->changed();
  auto compact = static_cast<std::size_t>(std::max<std::int64_t>(config::Inventory.Compact, 0));
  shrink(contents, compact);
  if (narrative) {
    --split;
    dest->contents.insert(dest->contents.begin(), thing);
    ++dest->split;
  } else {
    dest->contents.push_back(thing);
  }
  if (auto p = playerOf(thing)) {
    dropPlayer(thing, narrative);
    shrink(players, compact);
    dest->addPlayer(thing, std::move(p), narrative);
  }
  FindLocate(thing)->SetWhere(to);
}

std::shared_ptr<has::Thing> Inventory::Search(std::string_view alias) const {
  for (const auto& t : contents) {
    if (FindAlias(t)->HasAlias(alias)) return t;
  }
  return nullptr;
}

std::shared_ptr<has::Thing> Inventory::SearchName(std::span<const std::string> words) const {
  if (words.empty()) return nullptr;
  std::shared_ptr<has::Thing> byFirst, byAdjectives;
  for (const auto& t : contents) {
    switch (Answers(t, words)) {
      case Naming::All:
        return t;
      case Naming::First:
        if (!byFirst) byFirst = t;
        break;
      case Naming::Adjectives:
        if (!byAdjectives) byAdjectives = t;
        break;
      case Naming::None:
        break;
    }
  }
  return byFirst ? byFirst : byAdjectives;
}

std::vector<std::shared_ptr<has::Thing>> Inventory::Contents() const {
  return ThingList(contents.begin() + static_cast<std::ptrdiff_t>(split), contents.end());
}

std::vector<std::shared_ptr<has::Thing>> Inventory::Narratives() const {
  return ThingList(contents.begin(), contents.begin() + static_cast<std::ptrdiff_t>(split));
}

std::vector<std::shared_ptr<has::Thing>> Inventory::Disabled() const { return disabled; }

std::span<const std::shared_ptr<has::Thing>> Inventory::Items() const {
  return std::span(contents).subspan(split);
}

std::shared_ptr<const has::PlayerList> Inventory::KeepPlayers() const {
  if (!keptPlayers) keptPlayers = std::make_shared<const has::PlayerList>(players);
  return keptPlayers;
}

bool Inventory::Empty() const { return split == contents.size(); }

bool Inventory::Players() const { return playerCount() > 0; }

bool Inventory::Crowded() const {
  return static_cast<std::int64_t>(playerCount()) > config::Inventory.CrowdSize;
}

std::string Inventory::List() const {
  constexpr std::string_view preset = "Something";
  switch (contents.size() - split) {
    case 0:
      return isNarrative(Parent()) ? std::string() : std::string("It is empty.");
    case 1:
      return "It contains " + FindName(contents.back())->GetName(preset) + ".";
    default: {
      std::string out = "It contains:";
      for (auto it = contents.begin() + static_cast<std::ptrdiff_t>(split); it != contents.end();
           ++it) {
        out.append("\n  ").append(FindName(*it)->GetName(preset));
      }
      return out;
    }
  }
}

bool Inventory::Carried() const {
  auto parent = Parent();
  while (parent) {
    if (isPlayer(parent)) return true;
    auto where = FindLocate(parent)->Where();
    if (!where) return false;
    parent = where->Parent();
  }
  return false;
}

std::shared_ptr<has::Inventory> Inventory::Outermost() {
  std::shared_ptr<has::Inventory> inv = shared_from_this();
  for (;;) {
    auto where = FindLocate(inv->Parent())->Where();
    if (!where || !where->Found()) return inv;
    inv = std::move(where);
  }
}

std::shared_ptr<has::Attribute> Inventory::Copy() const {
  auto copy = NewInventory();
  copy->contents.reserve(contents.size());
  for (const auto& t : contents) {
    auto c = t->Copy();
    copy->Add(c);
    copy->Enable(c);
  }
  for (const auto& t : disabled) copy->Add(t->Copy());
  return copy;
}

std::vector<std::string> Inventory::Dump() const {
  std::vector<std::string> lines = {
      DumpFmt("{} Lock ID: {}, {} items (players: {}, split: {}, disabled: {}):",
              Ident(this, "*attr.Inventory"), LockID(), contents.size() + disabled.size(),
              playerCount(), split, disabled.size())};
  for (const auto* group : {&contents, &disabled}) {
    for (const auto& t : *group) {
      for (const auto& line : t->Dump()) lines.push_back(DumpFmt("{}", line));
    }
  }
  return lines;
}

void Inventory::Free() {
  for (auto* group : {&contents, &disabled}) {
    for (auto& t : *group) {
      t->Free();
      t.reset();
    }
    group->clear();
  }
  split = 0;
  players.clear();
  changed();
  narrativePlayers = 0;
  Attribute::Free();
}

has::Field Inventory::Marshal() const {
  std::vector<std::string> uids;
  uids.reserve(contents.size());
  for (const auto& t : contents) uids.push_back(t->UID());
  return {"inventory", recordjar::encode::KeywordList(uids)};
}

std::shared_ptr<has::Attribute> Inventory::Unmarshal(std::string_view) const {
  return NewInventory();
}

}  // namespace attr
