// The checks of the loaded world: where players enter, where they can go,
// and what they can pick up.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "attr/find.h"
#include "check/internal.h"
#include "has/exits.h"
#include "zones/zones.h"

namespace check {
namespace {

// A location of the loaded world and the record it came from.
struct Location {
  const zones::Zone* zone;
  const std::string* ref;
  const zones::Tagged* tagged;
  std::shared_ptr<has::Inventory> inv;
};

// A finding about the world as a whole.
Finding about(Severity severity, std::string text) {
  Finding f;
  f.severity = severity;
  f.text = std::move(text);
  return f;
}

Finding about(const Location& l, Severity severity, std::string text) {
  Finding f = about(severity, std::move(text));
  f.file = l.zone->file;
  f.ordinal = l.tagged->ordinal;
  f.line = l.tagged->line;
  f.ref = *l.ref;
  return f;
}

// How a finding about one location names another.
std::string nameOf(const Location& from, const Location& to) {
  return from.zone == to.zone ? *to.ref : to.zone->ref + ":" + *to.ref;
}

// The words `thing` answers to, its UID left out.
std::vector<std::string> wordsOf(const std::shared_ptr<has::Thing>& thing) {
  auto words = attr::FindAlias(thing)->Aliases();
  std::erase_if(words, [](const std::string& w) { return w.starts_with("#UID-"); });
  std::sort(words.begin(), words.end());
  return words;
}

// A thing players may pick up: no scenery, no player, no veto against GET.
bool carryable(const std::shared_ptr<has::Thing>& thing) {
  return !attr::FindNarrative(thing)->Found() && !attr::FindPlayer(thing)->Found() &&
         !attr::FindVetoes(thing)->Check({"GET"});
}

// One kind of carryable thing: the copies of a template look alike.
struct Carryable {
  std::string name;
  std::vector<std::string> words;
  auto operator<=>(const Carryable&) const = default;
};

// What a location holds, as plain data read under its lock.
struct Contents {
  std::vector<std::vector<std::string>> scenery;  // the words of each narrative
  std::vector<std::string> sceneryNames;
  std::set<Carryable> lying;  // the carryables lying in the location itself
};

// Reads `l`'s narratives and every carryable in it, containers included:
// added to `all` with the index `at` of `l`, unless an earlier location has it.
Contents read(const Location& l, std::size_t at, std::map<Carryable, std::size_t>& all) {
  Contents c;
  l.inv->Lock();  // timed actions may already run
  for (const auto& n : l.inv->Narratives()) {
    c.scenery.push_back(wordsOf(n));
    c.sceneryNames.push_back(attr::FindName(n)->GetName("something"));
  }
  for (const auto& t : l.inv->Contents()) {
    if (carryable(t)) c.lying.insert({attr::FindName(t)->GetName("something"), wordsOf(t)});
  }
  std::vector<std::shared_ptr<has::Inventory>> todo{l.inv};
  while (!todo.empty()) {
    const auto inv = todo.back();
    todo.pop_back();
    for (const auto& inside : {inv->Narratives(), inv->Contents()}) {
      for (const auto& t : inside) {
        if (carryable(t))
          all.try_emplace({attr::FindName(t)->GetName("something"), wordsOf(t)}, at);
        if (const auto held = attr::FindInventory(t); held->Found()) todo.push_back(held);
      }
    }
  }
  l.inv->Unlock();
  return c;
}

// GET searches a location's scenery before its items, so a carryable whose
// every word some narrative there answers to can never be picked up there:
// an error where the world puts it, a warning where a player may drop it.
void checkHidden(const std::vector<Location>& locations, std::vector<Finding>& findings) {
  std::map<Carryable, std::size_t> all;  // to the first location it is in
  std::vector<Contents> contents;
  for (std::size_t i = 0; i < locations.size(); ++i) contents.push_back(read(locations[i], i, all));

  for (const auto& [c, at] : all) {
    if (c.words.empty()) {
      findings.push_back(
          about(locations[at], Severity::error,
                fmt::format("{} answers to no word: it can never be picked up", c.name)));
    }
  }
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const auto& here = contents[i];
    for (const auto& [c, at] : all) {
      if (c.words.empty()) continue;
      std::set<std::string> hiders;
      const bool hidden = std::all_of(c.words.begin(), c.words.end(), [&](const std::string& w) {
        for (std::size_t n = 0; n < here.scenery.size(); ++n) {
          if (std::binary_search(here.scenery[n].begin(), here.scenery[n].end(), w)) {
            hiders.insert(here.sceneryNames[n]);
            return true;
          }
        }
        return false;
      });
      if (!hidden) continue;
      const bool lies = here.lying.contains(c);
      findings.push_back(about(
          locations[i], lies ? Severity::error : Severity::warning,
          fmt::format("{} can never be picked up {}: every word it answers to ({}) finds {} first",
                      c.name, lies ? "where it lies here" : "here if dropped",
                      fmt::join(c.words, " "), fmt::join(hiders, " and "))));
    }
  }
}

}  // namespace

void CheckWorld(std::vector<Finding>& findings) {
  std::vector<Location> locations;
  std::map<const has::Inventory*, std::size_t> index;  // a location's inventory to its entry
  for (const auto& [zref, z] : zones::Zones()) {
    for (const auto& [lref, l] : z.locations) {
      index.emplace(attr::FindInventory(l.thing).get(), locations.size());
      locations.push_back({&z, &lref, &l, attr::FindInventory(l.thing)});
    }
  }
  if (locations.size() == 1 && locations[0].zone->file.empty()) {
    findings.push_back(
        about(Severity::error, "no zone file gives a location: the world is the void"));
    return;
  }

  // Breadth first from every start.
  std::vector<bool> reached(locations.size());
  std::vector<std::size_t> todo;
  for (std::size_t i = 0; i < locations.size(); ++i) {
    if (locations[i].tagged->thing->Find(has::Set::Start)) {
      reached[i] = true;
      todo.push_back(i);
    }
  }
  if (todo.empty()) {
    findings.push_back(
        about(Severity::error, "no location has Start: players have nowhere to enter the world"));
  }
  while (!todo.empty()) {
    const auto i = todo.back();
    todo.pop_back();
    for (const auto& to : attr::FindExits(locations[i].tagged->thing)->Surrounding()) {
      const auto at = index.find(to.get());
      if (at == index.end() || reached[at->second]) continue;
      reached[at->second] = true;
      todo.push_back(at->second);
    }
  }

  for (std::size_t i = 0; i < locations.size(); ++i) {
    const auto& l = locations[i];
    const auto exits = attr::FindExits(l.tagged->thing);
    for (has::Direction d = 0; d < 10; ++d) {
      const auto to = exits->LeadsTo(d);
      if (!to) continue;
      const auto at = index.find(to.get());
      if (at == index.end()) continue;
      const auto back = attr::FindExits(locations[at->second].tagged->thing)->Surrounding();
      if (std::find(back.begin(), back.end(), l.inv) != back.end()) continue;
      findings.push_back(about(l, Severity::warning,
                               fmt::format("the {} exit leads to {}, which has no exit back",
                                           exits->ToName(d), nameOf(l, locations[at->second]))));
    }
  }
  if (std::find(reached.begin(), reached.end(), true) != reached.end()) {
    for (std::size_t i = 0; i < locations.size(); ++i) {
      if (!reached[i]) {
        findings.push_back(about(locations[i], Severity::error,
                                 "no start location leads here: players can never reach it"));
      }
    }
  }
  checkHidden(locations, findings);
}

}  // namespace check
