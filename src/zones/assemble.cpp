// Assembling one zone: templates into templates, locations' inventories and
// exits, copies of the templates into the locations, then the store closes.
#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/nesting.h"
#include "config/settings.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "zones/internal.h"

namespace zones {
namespace {

namespace decode = recordjar::decode;

// Whether `a` is `b` or lies anywhere inside `b`. Walks down from `b` through
// every inventory, visiting each Thing once, so it also ends on templates
// shared between several containers. This is exact: refusing just these
// placements keeps every chain of containers free of cycles, which copying
// and freeing a template rely on.
bool within(const std::shared_ptr<has::Thing>& a, const std::shared_ptr<has::Thing>& b) {
  if (a == b) return true;
  std::vector<std::shared_ptr<has::Thing>> todo{b};
  std::unordered_set<const has::Thing*> seen{b.get()};
  while (!todo.empty()) {
    const auto inv = attr::FindInventory(todo.back());
    todo.pop_back();
    if (!inv->Found()) continue;
    for (const auto& inside : {inv->Narratives(), inv->Contents()}) {
      for (const auto& t : inside) {
        if (t == a) return true;
        if (seen.insert(t.get()).second) todo.push_back(t);
      }
    }
  }
  return false;
}

// The inventory of `thing`, given a new empty one first if it has none.
std::shared_ptr<has::Inventory> inventoryOf(const std::shared_ptr<attr::Thing>& thing) {
  auto inv = attr::FindInventory(thing);
  if (inv->Found()) return inv;
  auto made = attr::NewInventory();
  thing->Add({made});
  return made;
}

// Puts `thing` into `inv`, in play. REQUIRES: `inv` is locked.
void putIn(const std::shared_ptr<has::Inventory>& inv, const std::shared_ptr<has::Thing>& thing) {
  inv->Add(thing);
  inv->Enable(thing);
}

enum class placed { done, recursive, tooDeep };

// Puts the template `item` itself into the template `box`, unless `box` is
// `item` or lies within it, or the composition would nest deeper than
// Inventory.MaxDepth once placed in a location.
placed placeTemplate(const Tagged& item, const Tagged& box) {
  if (within(box.thing, item.thing)) return placed::recursive;
  const auto inv = inventoryOf(box.thing);
  if (!attr::Fits(item.thing, inv, 1)) return placed::tooDeep;
  Locked lock(inv);
  putIn(inv, item.thing);
  return placed::done;
}

void logTooDeep(const std::string& item, const std::string& box) {
  LOG("Nesting too deep: cannot put {} into {}, Inventory.MaxDepth is {}", item, box,
      attr::MaxDepth());
}

// Whether a copy of the template `ref`, asked for by the record `from` to go
// into the location `lref`, keeps within Inventory.MaxCopyThings and, with
// `placed` Things placed before it, within Inventory.MaxWorldThings; counts
// it into `placed` when it does, logs why not when it does not.
bool withinBounds(const Zone& z, std::uint64_t& placed, const std::string& ref,
                  const std::string& lref, const Tagged& from) {
  const std::uint64_t size = z.sizes.at(ref).things;
  const auto perCopy = static_cast<std::uint64_t>(config::Inventory.MaxCopyThings);
  const auto perWorld = static_cast<std::uint64_t>(config::Inventory.MaxWorldThings);
  const auto refuse = [&](const std::string& bound) {
    LOG("Too many things: a copy of {} makes {}, {}: not put into {} ({}, record {}, line {})", ref,
        size, bound, lref, z.file, from.ordinal, from.line);
    return false;
  };
  if (size > perCopy) return refuse(fmt::format("Inventory.MaxCopyThings is {}", perCopy));
  if (size > perWorld - std::min(placed, perWorld)) {
    return refuse(
        fmt::format("{} already placed, Inventory.MaxWorldThings is {}", placed, perWorld));
  }
  placed += size;
  return true;
}

// Puts a copy of the template `t` into the location `lref`'s `inv`, whose
// Things stand at `level` (attr::Level), with its origin there, and files it
// in the zone's actors when it has a timed action. A copy past the bounds
// (withinBounds), or a composition too deep for Inventory.MaxDepth (possible
// through templates shared by several containers), is left out, logged.
// REQUIRES: `inv` is locked.
void placeCopy(Zone& z, std::uint64_t& placed, const std::shared_ptr<has::Inventory>& inv,
               std::size_t level, const std::pair<const std::string, Tagged>& t,
               const std::string& lref, const Tagged& from) {
  const auto& [ref, tmpl] = t;
  if (!attr::FitsAt(tmpl.thing, level)) return logTooDeep(ref, lref);
  if (!withinBounds(z, placed, ref, lref, from)) return;
  auto copy = tmpl.thing->Copy();
  putIn(inv, copy);
  copy->SetOrigins();
  if (attr::FindAction(copy)->Found()) z.actors.push_back(std::move(copy));
}

void linkStoreInventories(Zone& z) {
  LOG("  Linking temporary store inventories");
  for (const auto& [sref, s] : z.store) {
    const At place(z, s);
    for (const auto& r : decode::KeywordList(field(s.record, "INVENTORY"))) {
      const auto t = z.store.find(r);
      if (t == z.store.end()) {
        if (!z.locations.contains(r)) LOG("Invalid Inventory reference: ref not found {}", r);
        continue;
      }
      switch (placeTemplate(t->second, s)) {
        case placed::recursive:
          LOG("Recursive Inventory reference: cannot put {} into {}", r, sref);
          break;
        case placed::tooDeep:
          logTooDeep(r, sref);
          break;
        case placed::done:
          break;
      }
    }
  }
}

void linkStoreLocations(Zone& z) {
  LOG("  Linking temporary store locations");
  for (const auto& [sref, s] : z.store) {
    const At place(z, s);
    for (const auto& r : decode::KeywordList(field(s.record, "LOCATION"))) {
      const auto t = z.store.find(r);
      if (t == z.store.end()) {
        if (!z.locations.contains(r)) LOG("Invalid Location reference, ref not found {}", r);
        continue;
      }
      switch (placeTemplate(s, t->second)) {
        case placed::recursive:
          LOG("Recursive Location reference: cannot put {} into {}", sref, r);
          break;
        case placed::tooDeep:
          logTooDeep(sref, r);
          break;
        case placed::done:
          break;
      }
    }
  }
}

// Counts once what a copy of each template makes, for the bounds to weigh.
void weigh(Zone& z) {
  Sizes sizes;
  for (const auto& [ref, t] : z.store)
    z.sizes.emplace(ref, TemplateSize{sizes.Of(t.thing), t.ordinal, t.line});
}

// Points every GIVE effect of a template's verbs and reactions at a stored
// copy of the template it names, made once per template.
void linkGifts(Zone& z) {
  LOG("  Linking gifts");
  for (const auto& [sref, s] : z.store) {
    const At place(z, s);
    ForEachGift(s.thing, [&](has::Effect& e) {
      auto& gift = z.gifts[e.arg];
      if (!gift) {
        const auto t = z.store.find(e.arg);
        if (t == z.store.end()) {
          LOG("Invalid GIVE reference: ref not found {}", e.arg);
          z.gifts.erase(e.arg);
          return;
        }
        gift = t->second.thing->Copy();
        gift->NotUnique();
      }
      e.proto = gift;
    });
  }
}

void checkExits(Zone& z) {
  LOG("  Checking exits");
  for (const auto& [ref, l] : z.locations) inventoryOf(l.thing);
}

void linkExits(Zone& z) {
  LOG("  Linking exits");
  // The locations by reference for the exits' many lookups: one hash where
  // the map compares a dozen references.
  std::unordered_map<std::string_view, const Tagged*> locations;
  locations.reserve(z.locations.size());
  for (const auto& [ref, l] : z.locations) locations.emplace(ref, &l);
  for (const auto& [lref, l] : z.locations) {
    const At place(z, l);
    const auto exits = attr::FindExits(l.thing);
    for (const auto& [d, r] : decode::PairList(field(l.record, "EXITS"))) {
      const auto dir = exits->NormalizeDirection(d);
      if (!dir) {
        LOG("Location {}: invalid direction ignored {}", lref, d);
        continue;
      }
      const auto to = locations.find(r);
      if (to == locations.end()) {
        LOG("Location {}: cannot link {} exit to missing ref {}", lref, exits->ToName(*dir), r);
        continue;
      }
      exits->Link(*dir, attr::FindInventory(to->second->thing));
    }
  }
}

void copyInventories(Zone& z, std::uint64_t& placed) {
  LOG("  Copying (Inventory)");
  for (const auto& [lref, l] : z.locations) {
    const At place(z, l);
    const auto inv = attr::FindInventory(l.thing);
    Locked lock(inv);
    const auto level = attr::Level(inv);
    for (const auto& r : decode::KeywordList(field(l.record, "INVENTORY"))) {
      const auto t = z.store.find(r);
      if (t == z.store.end()) {
        LOG("Invalid Inventory reference: ref not found {}", r);
        continue;
      }
      placeCopy(z, placed, inv, level, *t, lref, l);
    }
  }
}

void copyLocations(Zone& z, std::uint64_t& placed) {
  LOG("  Copying (Location)");
  for (const auto& entry : z.store) {
    const auto& [sref, s] = entry;
    const At place(z, s);
    for (const auto& r : decode::KeywordList(field(s.record, "LOCATION"))) {
      const auto l = z.locations.find(r);
      if (l == z.locations.end()) {
        if (!z.store.contains(r)) LOG("Invalid Inventory reference: ref not found {}", r);
        continue;
      }
      const auto inv = attr::FindInventory(l->second.thing);
      Locked lock(inv);
      placeCopy(z, placed, inv, attr::Level(inv), entry, r, s);
    }
  }
}

// A template held by several others is reached more than once; freeing it
// again finds it empty and does nothing.
void closeStore(Zone& z) {
  LOG("  Closing down temporary store");
  for (auto& [ref, s] : z.store) {
    s.record.clear();
    s.thing->Free();
  }
  z.store.clear();
}

// Linking across zones needs nothing more of a location's record than its
// zone links: the rest goes now, so a world's records are never all held at once.
void keepZoneLinks(Zone& z) {
  for (auto& [ref, l] : z.locations) {
    auto links = l.record.extract("ZONELINKS");
    l.record.clear();
    if (links) l.record.insert(std::move(links));
  }
}

}  // namespace

void ForEachGift(const std::shared_ptr<has::Thing>& thing,
                 const std::function<void(has::Effect&)>& f) {
  for (auto* answers :
       {attr::FindVerbs(thing).get(), attr::FindHears(thing).get(), attr::FindGiven(thing).get()}) {
    for (auto* r : answers->Linkable()) {
      for (auto& e : r->effects) {
        if (e.kind == has::Effect::Kind::give) f(e);
      }
    }
  }
}

void assemble(Zone& zone, std::uint64_t& placed) {
  linkStoreInventories(zone);
  linkStoreLocations(zone);
  weigh(zone);
  linkGifts(zone);
  checkExits(zone);
  linkExits(zone);
  copyInventories(zone, placed);
  copyLocations(zone, placed);
  closeStore(zone);
  keepZoneLinks(zone);
}

}  // namespace zones
