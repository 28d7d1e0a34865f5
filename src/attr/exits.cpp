#include "attr/exits.h"

#include <algorithm>
#include <map>
#include <utility>

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/encode.h"
#include "text/unicode.h"

namespace attr {
namespace {

constexpr std::array<std::string_view, exitCount> directionNames = {
    "north",     "northeast", "east",      "southeast", "south",
    "southwest", "west",      "northwest", "up",        "down",
};

constexpr std::string_view noExits = "You can see no immediate exits from here.";
constexpr std::string_view onlyExit = "The only exit you can see from here is ";
constexpr std::string_view seeExits = "You can see exits ";
constexpr std::string_view and_ = " and ";

struct DirectionWord {
  std::string_view word;
  has::Direction direction;
};

// The fifty direction words, five per direction, sorted by word for lookup.
constexpr auto directionIndex = [] {
  std::array<DirectionWord, 50> words = {{
      {"N", 0},  {"n", 0},  {"NORTH", 0},     {"north", 0},     {"North", 0},
      {"NE", 1}, {"ne", 1}, {"NORTHEAST", 1}, {"northeast", 1}, {"Northeast", 1},
      {"E", 2},  {"e", 2},  {"EAST", 2},      {"east", 2},      {"East", 2},
      {"SE", 3}, {"se", 3}, {"SOUTHEAST", 3}, {"southeast", 3}, {"Southeast", 3},
      {"S", 4},  {"s", 4},  {"SOUTH", 4},     {"south", 4},     {"South", 4},
      {"SW", 5}, {"sw", 5}, {"SOUTHWEST", 5}, {"southwest", 5}, {"Southwest", 5},
      {"W", 6},  {"w", 6},  {"WEST", 6},      {"west", 6},      {"West", 6},
      {"NW", 7}, {"nw", 7}, {"NORTHWEST", 7}, {"northwest", 7}, {"Northwest", 7},
      {"U", 8},  {"u", 8},  {"UP", 8},        {"up", 8},        {"Up", 8},
      {"D", 9},  {"d", 9},  {"DOWN", 9},      {"down", 9},      {"Down", 9},
  }};
  std::sort(words.begin(), words.end(),
            [](const DirectionWord& a, const DirectionWord& b) { return a.word < b.word; });
  return words;
}();

std::optional<has::Direction> lookupDirection(std::string_view word) {
  auto it = std::lower_bound(
      directionIndex.begin(), directionIndex.end(), word,
      [](const DirectionWord& entry, std::string_view w) { return entry.word < w; });
  if (it == directionIndex.end() || it->word != word) return std::nullopt;
  return it->direction;
}

std::string locationName(const std::shared_ptr<has::Inventory>& inv, std::string_view preset) {
  return inv ? FindName(inv->Parent())->GetName(preset) : std::string(preset);
}

}  // namespace

std::optional<has::Direction> NormalizeDirection(std::string_view word) {
  if (auto d = lookupDirection(word)) return d;
  return lookupDirection(text::ToUpper(text::TrimSpace(word)));
}

std::string DirectionName(has::Direction d) {
  return d < exitCount ? std::string(directionNames[d]) : std::string();
}

std::vector<std::vector<std::shared_ptr<has::Inventory>>> Within(
    int moves, const std::shared_ptr<has::Inventory>& from) {
  std::vector<std::vector<std::shared_ptr<has::Inventory>>> rings;
  rings.reserve(static_cast<std::size_t>(std::max(moves, 0)) + 1);
  rings.push_back({from});
  // Every location of rings 0..k-1; ring k is not checked against itself.
  std::vector<const has::Inventory*> seen = {from.get()};
  for (int k = 1; k <= moves; ++k) {
    std::vector<std::shared_ptr<has::Inventory>> ring;
    for (const auto& location : rings.back()) {
      for (auto& s : FindExits(location->Parent())->Surrounding()) {
        if (std::find(seen.begin(), seen.end(), s.get()) == seen.end()) {
          ring.push_back(std::move(s));
        }
      }
    }
    for (const auto& s : ring) seen.push_back(s.get());
    rings.push_back(std::move(ring));
  }
  return rings;
}

Exits::Exits() : Attribute(Bit(has::Set::Exits)) {}

std::shared_ptr<Exits> NewExits() { return std::make_shared<Exits>(); }

void* Exits::OfferSet(has::Set) noexcept { return static_cast<has::Exits*>(this); }

void Exits::Link(has::Direction d, const std::shared_ptr<has::Inventory>& to) { exits[d] = to; }

void Exits::Unlink(has::Direction d) { exits[d].reset(); }

std::shared_ptr<has::Inventory> Exits::LeadsTo(has::Direction d) const { return exits[d].lock(); }

void Exits::AutoLink(has::Direction d, const std::shared_ptr<has::Inventory>& to) {
  Link(d, to);
  if (to) FindExits(to->Parent())->Link(Return(d), FindInventory(Parent()));
}

void Exits::AutoUnlink(has::Direction d) {
  auto to = LeadsTo(d);
  Unlink(d);
  if (to) FindExits(to->Parent())->Unlink(Return(d));
}

std::vector<std::shared_ptr<has::Inventory>> Exits::Surrounding() const {
  std::vector<std::shared_ptr<has::Inventory>> around;
  for (const auto& link : exits) {
    if (auto to = link.lock()) around.push_back(std::move(to));
  }
  return around;
}

std::string Exits::List() const {
  std::vector<std::string_view> names;
  for (std::size_t d = 0; d < exitCount; ++d) {
    if (!exits[d].expired()) names.push_back(directionNames[d]);
  }
  std::string out;
  switch (names.size()) {
    case 0:
      return std::string(noExits);
    case 1:
      out.append(onlyExit).append(names[0]);
      break;
    default:
      out.append(seeExits);
      for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        if (i > 0) out.append(", ");
        out.append(names[i]);
      }
      out.append(and_).append(names.back());
  }
  out.push_back('.');
  return out;
}

std::optional<has::Direction> Exits::NormalizeDirection(std::string_view word) const {
  return attr::NormalizeDirection(word);
}

std::string Exits::ToName(has::Direction d) const { return DirectionName(d); }

std::vector<std::vector<std::shared_ptr<has::Inventory>>> Exits::Within(
    int moves, const std::shared_ptr<has::Inventory>& from) const {
  return attr::Within(moves, from);
}

std::shared_ptr<has::Attribute> Exits::Copy() const {
  auto copy = NewExits();
  copy->exits = exits;
  return copy;
}

std::vector<std::string> Exits::Dump() const {
  std::string links;
  for (std::size_t d = 0; d < exitCount; ++d) {
    auto to = exits[d].lock();
    if (!to) continue;
    if (!links.empty()) links.append(", ");
    links.append(directionNames[d]).append(": ").append(locationName(to, "Somewhere"));
  }
  return {DumpFmt("{} -> {}", Ident(this, "*attr.Exits"), links)};
}

void Exits::Free() {
  for (auto& link : exits) link.reset();
  Attribute::Free();
}

has::Field Exits::Marshal() const {
  std::map<std::string, std::string> pairs;
  for (std::size_t d = 0; d < exitCount; ++d) {
    if (auto to = exits[d].lock()) {
      auto location = to->Parent();
      pairs.emplace(directionNames[d], location ? location->UID() : std::string());
    }
  }
  return {pairs.size() > 1 ? "exits" : "exit", recordjar::encode::PairList(pairs)};
}

std::shared_ptr<has::Attribute> Exits::Unmarshal(std::string_view) const { return NewExits(); }

}  // namespace attr
