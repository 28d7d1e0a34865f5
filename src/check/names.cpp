// The check that every Thing a player can see answers to the name it is
// shown with, typed back as a command reads it.
#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

#include "attr/adjectives.h"
#include "attr/find.h"
#include "check/internal.h"
#include "cmd/state.h"
#include "config/settings.h"
#include "zones/zones.h"

namespace check {
namespace {

// Why `thing` does not answer to `typed` as a whole; empty when it does.
std::string mismatch(const std::shared_ptr<has::Thing>& thing,
                     const std::vector<std::string>& typed) {
  if (typed.empty()) return "no word of it is left to type";
  if (attr::Answers(thing, typed) == attr::Naming::All) return "";
  const auto alias = attr::FindAlias(thing);
  std::vector<std::string> unknown;
  for (const auto& w : typed) {
    if (attr::Answers(thing, std::vector{w}) == attr::Naming::None) unknown.push_back(w);
  }
  const auto fix = config::Naming.NameWords ? "" : " (or set Naming.NameWords)";
  if (unknown.empty()) return fmt::format("none of its words is an alias of it{}", fix);
  return fmt::format("{} {} neither an alias nor an adjective of it{}", fmt::join(unknown, " "),
                     unknown.size() == 1 ? "is" : "are", fix);
}

// An item that answers to no word at all: CheckWorld tells of it already.
bool wordless(const std::shared_ptr<has::Thing>& thing) {
  if (attr::FindNarrative(thing)->Found()) return false;
  const auto words = attr::FindAlias(thing)->Aliases();
  return std::all_of(words.begin(), words.end(),
                     [](const std::string& w) { return w.starts_with("#UID-"); });
}

}  // namespace

void CheckShownNames(std::vector<Finding>& findings) {
  std::set<std::pair<std::string, std::string>> told;  // name and words, once each
  for (const auto& [zref, z] : zones::Zones()) {
    for (const auto& [lref, l] : z.locations) {
      const auto where = attr::FindInventory(l.thing);
      where->Lock();  // timed actions may already run
      std::vector<std::shared_ptr<has::Inventory>> todo{where};
      while (!todo.empty()) {
        const auto inv = todo.back();
        todo.pop_back();
        for (const auto& inside : {inv->Narratives(), inv->Contents()}) {
          for (const auto& t : inside) {
            if (const auto held = attr::FindInventory(t); held->Found()) todo.push_back(held);
            const auto name = attr::FindName(t)->GetName("");
            if (name.empty() || wordless(t)) continue;
            const auto typed = cmd::TypedName(name);
            const auto why = mismatch(t, typed);
            if (why.empty() || !told.emplace(name, fmt::format("{}", fmt::join(typed, " "))).second)
              continue;
            Finding f;
            f.file = z.file;
            f.ordinal = l.ordinal;
            f.line = l.line;
            f.ref = lref;
            // Without the rule a world may name by aliases alone, as it always
            // could: that is worth a look, never a reason to refuse a reboot.
            f.severity = config::Naming.NameWords ? Severity::error : Severity::warning;
            f.text = fmt::format("{} does not answer to the name it is shown with ({}): {}", name,
                                 fmt::join(typed, " "), why);
            findings.push_back(std::move(f));
          }
        }
      }
      where->Unlock();
    }
  }
}

}  // namespace check
