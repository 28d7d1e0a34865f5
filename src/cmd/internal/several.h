// ALL, counts and the n-th of a name: the names that mean several Things,
// or one Thing among several of the same name (Commands.Several).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/internal/named.h"
#include "cmd/state.h"

namespace cmd::internal {

// What a name asks for.
struct Quantity {
  enum Kind {
    one,    // the plain name: the first Thing answering to it
    nth,    // "2.HERRING": the n-th Thing answering to the rest
    count,  // "3 HERRING": up to n Things answering to the rest
    all,    // "ALL", "ALL HERRING", "ALL.HERRING": every Thing (answering to the rest)
  };
  Kind kind = one;
  std::size_t n = 1;
  std::vector<std::string> name;  // without the quantity; empty for ALL alone
};

// The quantity at the front of the upper-case `name`; a plain name, and
// every name while Commands.Several is off, is {one, 1, name}.
Quantity ReadQuantity(const std::vector<std::string>& name);

// The Things in `places` that `q` (not `one`) asks for, in order: for a
// name, those answering to it as strongly as the best of each place
// answers (as SearchName chooses), narratives first; for ALL alone, the
// ordinary items but the actor and other players.
std::vector<std::shared_ptr<has::Thing>> Select(const state& s, const Quantity& q, Places places);
// The same among the Things in `inv` (a container).
std::vector<std::shared_ptr<has::Thing>> SelectIn(const state& s, const Quantity& q,
                                                  const has::Inventory& inv);

// The refusal when `q`, typed as `typed`, selected nothing: `nothing`
// (info) for ALL alone; otherwise as RefuseNamed, then HintWhere.
template <typename... P>
void RefuseNone(state& s, const std::vector<std::string>& typed, const Quantity& q, Places places,
                std::string_view nothing, const P&... purpose) {
  if (q.name.empty()) {
    s.msg.Actor->SendInfo(nothing);
    return;
  }
  RefuseNamed(s, typed, places, purpose...);
  HintWhere(s, q.name);
}

// The default name of each Thing `q` selects: its name, "something" for ALL.
std::string Word(const Quantity& q);

// Runs `one` for each of `things`, each from a clear `ok`; afterwards `ok`
// tells whether any succeeded.
template <typename F>
void EachOf(state& s, const std::vector<std::shared_ptr<has::Thing>>& things, F&& one) {
  bool any = false;
  for (const auto& t : things) {
    s.ok = false;
    one(t);
    any = any || s.ok;
  }
  s.ok = any;
}

}  // namespace cmd::internal
