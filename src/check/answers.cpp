// The checks of what things answer with: their verbs, a person's reactions,
// the states these leave a thing in and the keys of locked doors. Loading
// already reports an answer it cannot read (an unknown condition or effect)
// and a GIVE of a template its file lacks; these need the world as well.
#include <fmt/format.h>

#include <map>
#include <set>
#include <string_view>

#include "attr/exits.h"
#include "attr/find.h"
#include "attr/responses.h"
#include "check/internal.h"
#include "cmd/handler.h"
#include "recordjar/decode.h"
#include "zones/zones.h"

namespace check {
namespace {

namespace decode = recordjar::decode;
using Kind = has::Effect::Kind;

// The answer fields and whether their first part is a command line.
constexpr struct {
  std::string_view field, name;
  bool reaction;
} answerFields[] = {{"VERBS", "Verbs", false}, {"HEARS", "Hears", true}, {"GIVEN", "Given", true}};

bool isDoorEffect(Kind k) {
  return k == Kind::open || k == Kind::close || k == Kind::lock || k == Kind::unlock;
}

std::string_view effectWord(Kind k) {
  switch (k) {
    case Kind::open:
      return "OPEN";
    case Kind::close:
      return "CLOSE";
    case Kind::lock:
      return "LOCK";
    default:
      return "UNLOCK";
  }
}

std::vector<std::string> field(const recordjar::Record& record, std::string_view name) {
  const auto it = record.find(std::string(name));
  return it == record.end() ? std::vector<std::string>{} : decode::KeywordList(it->second);
}

// The locations of one zone file that each of its templates stands in,
// directly or inside a container: template reference to location references.
std::map<std::string, std::set<std::string>> placements(const Source& source) {
  std::map<std::string, std::size_t> records;
  for (std::size_t i = 1; i < source.jar.size(); ++i) records.emplace(RefOf(source, i), i);
  std::map<std::string, std::set<std::string>> at;
  for (std::size_t i = 1; i < source.jar.size(); ++i) {
    if (!source.jar[i].contains("EXITS")) continue;
    const auto location = RefOf(source, i);
    std::vector<std::string> todo = field(source.jar[i], "INVENTORY");
    std::set<std::string> seen;
    while (!todo.empty()) {
      const auto ref = todo.back();
      todo.pop_back();
      const auto r = records.find(ref);
      if (r == records.end() || !seen.insert(ref).second) continue;
      at[ref].insert(location);
      for (auto& inner : field(source.jar[r->second], "INVENTORY")) todo.push_back(inner);
    }
  }
  return at;
}

// The loaded location `ref` of the zone `zone`; nullptr when there is none.
std::shared_ptr<attr::Thing> locationOf(const zones::Zone* zone, const std::string& ref) {
  if (!zone) return nullptr;
  const auto it = zone->locations.find(ref);
  return it == zone->locations.end() ? nullptr : it->second.thing;
}

bool doorIn(const std::shared_ptr<attr::Thing>& location, const std::string& alias) {
  const auto inv = attr::FindInventory(location);
  inv->Lock();  // timed actions may already run
  const auto t = inv->Search(alias);
  const bool found = t && attr::FindDoor(t)->Found();
  inv->Unlock();
  return found;
}

bool doorAnywhere(const std::string& alias) {
  for (const auto& [zref, z] : zones::Zones()) {
    for (const auto& [lref, l] : z.locations) {
      if (doorIn(l.thing, alias)) return true;
    }
  }
  return false;
}

// Every alias any thing of the world answers to, read from the records.
std::set<std::string> allAliases(const std::vector<Source>& sources) {
  std::set<std::string> all;
  for (const auto& s : sources) {
    for (const auto& r : s.jar) {
      for (const auto name : {"ALIAS", "ALIASES"}) {
        for (auto& a : field(r, name)) all.insert(std::move(a));
      }
    }
  }
  return all;
}

// What one template record's answers are checked with.
struct Template {
  const Source& source;
  std::size_t index;
  const zones::Zone* zone;
  const std::set<std::string>& locations;  // where it stands
  std::vector<Finding>& findings;

  void error(std::string text) const {
    findings.push_back(About(source, index, Severity::error, std::move(text)));
  }
  bool fixed() const { return source.jar[index].contains("NARRATIVE"); }

  // A door effect's door must stand where a fixed thing stands; a thing
  // carried about needs one somewhere.
  void checkDoor(std::string_view what, const has::Effect& e) const {
    if (!fixed()) {
      if (!doorAnywhere(e.arg))
        error(fmt::format("{}: {} {}: no door anywhere answers to it", what, effectWord(e.kind),
                          e.arg));
      return;
    }
    for (const auto& l : locations) {
      const auto location = locationOf(zone, l);
      if (location && !doorIn(location, e.arg)) {
        error(fmt::format("{}: {} {}: no door in {} answers to it", what, effectWord(e.kind), e.arg,
                          l));
      }
    }
  }

  void checkExit(std::string_view what, const has::Effect& e) const {
    if (!fixed()) return;  // a carried thing goes where its carrier goes
    const auto d = attr::NormalizeDirection(e.arg);
    for (const auto& l : locations) {
      const auto location = locationOf(zone, l);
      if (location && d && !attr::FindExits(location)->LeadsTo(*d))
        error(fmt::format("{}: GO {}: {} has no exit that way", what, e.arg, l));
    }
  }
};

void checkTemplate(const Template& t, const std::set<std::string>& aliases) {
  const auto& record = t.source.jar[t.index];
  std::set<std::string> described;  // the states with a description
  if (const auto states = record.find("STATES"); states != record.end()) {
    for (const auto& [state, text] : decode::KeyedStringList(states->second)) {
      if (!text.empty()) described.insert(state);
    }
  }
  std::set<std::string> reached;
  for (const auto& f : answerFields) {
    const auto value = record.find(std::string(f.field));
    if (value == record.end()) continue;
    for (const auto& [word, text] : decode::KeyedStringList(value->second)) {
      std::string problem;
      const auto r = attr::ParseResponse(text, f.reaction, problem);
      if (!problem.empty()) continue;  // loading reported it
      const auto what = fmt::format("{} {}", f.name, word);
      if (!f.reaction && cmd::FindHandler(word)) {
        t.error(
            fmt::format("{}: {} is a command: the command answers it, never the verb", what, word));
      }
      for (const auto& [cond, state] :
           {std::pair{"IF", &r.inState}, std::pair{"UNLESS", &r.notInState}}) {
        if (!state->empty() && !described.contains(*state))
          t.error(fmt::format("{}: {} {}: States describes no such state", what, cond, *state));
      }
      for (const auto& e : r.effects) {
        if (isDoorEffect(e.kind)) {
          t.checkDoor(what, e);
        } else if (e.kind == Kind::go) {
          t.checkExit(what, e);
        } else if (e.kind == Kind::become) {
          reached.insert(e.arg);
          if (!described.contains(e.arg))
            t.error(
                fmt::format("{}: BECOME {}: States describes no such state (it would be the "
                            "first state again)",
                            what, e.arg));
        }
      }
    }
  }
  for (const auto& state : described) {
    if (!reached.contains(state))
      t.error(fmt::format("States {}: no verb or reaction of it says BECOME {}", state, state));
  }
  if (const auto door = record.find("DOOR"); door != record.end()) {
    const auto pairs = decode::PairList(door->second);
    if (const auto key = pairs.find("KEY"); key != pairs.end()) {
      const auto alias = decode::Keyword(key->second);
      if (!aliases.contains(alias))
        t.error(
            fmt::format("Door KEY {}: no thing answers to {}: it can never be locked or "
                        "unlocked",
                        alias, alias));
    }
  }
}

}  // namespace

void CheckAnswers(const std::vector<Source>& sources, std::vector<Finding>& findings) {
  const auto aliases = allAliases(sources);
  const std::set<std::string> nowhere;
  for (const auto& source : sources) {
    if (source.jar.empty() || !source.jar[0].contains("ZONE")) continue;
    const auto zref = RefOf(source, 0);
    const auto z = zones::Zones().find(zref);
    const zones::Zone* zone = z == zones::Zones().end() ? nullptr : &z->second;
    const auto at = placements(source);
    for (std::size_t i = 1; i < source.jar.size(); ++i) {
      const auto placed = at.find(RefOf(source, i));
      checkTemplate({source, i, zone, placed == at.end() ? nowhere : placed->second, findings},
                    aliases);
    }
  }
}

}  // namespace check
