// The veto check every taking and placing command makes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "attr/find.h"
#include "cmd/state.h"

namespace cmd {

// True, after telling the actor the veto's message in the bad colour, when
// `thing` vetoes one of `words`.
inline bool vetoed(state& s, const std::shared_ptr<has::Thing>& thing,
                   std::initializer_list<std::string_view> words) {
  auto veto = attr::FindVetoes(thing)->Check(words);
  if (!veto) return false;
  s.msg.Actor->SendBad(veto->Message());
  return true;
}

}  // namespace cmd
