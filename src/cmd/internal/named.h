// Finding the Thing a command names: in the actor's location, among what the
// actor carries, or both in a given order; and the refusal when none answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cmd/internal/hint.h"
#include "cmd/internal/text.h"
#include "cmd/state.h"

namespace cmd::internal {

// Where a command looks for the Thing it is about, in order. "here" is the
// actor's location; a player in no location finds nothing there.
enum class Places { here, carried, hereThenCarried, carriedThenHere };

// The first enabled Thing in `places` answering to `name` (one of s.Name());
// nullptr when none does. With Naming.Self, ME and SELF name the actor,
// found wherever `places` takes in the actor's location.
std::shared_ptr<has::Thing> Lookup(const state& s, const std::vector<std::string>& name,
                                   Places places);

// Tells the actor (bad colour) "You see no '<name>' to <purpose>.", or
// "You have no ..." when only what the actor carries counts. The `purpose`
// pieces are joined as they are.
template <typename... P>
void RefuseNamed(state& s, const std::vector<std::string>& name, Places places,
                 const P&... purpose) {
  s.msg.Actor->SendBad(places == Places::carried ? "You have no '" : "You see no '", Join(name),
                       "' to ", purpose..., ".");
}

// As Lookup; when nothing answers, refuses as RefuseNamed and adds where a
// container in reach holds one (HintWhere).
template <typename... P>
std::shared_ptr<has::Thing> FindNamed(state& s, const std::vector<std::string>& name, Places places,
                                      const P&... purpose) {
  auto what = Lookup(s, name, places);
  if (!what) {
    RefuseNamed(s, name, places, purpose...);
    HintWhere(s, name);
  }
  return what;
}

}  // namespace cmd::internal
