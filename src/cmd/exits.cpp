// EXITS: the exits of the actor's location, as LOOK ends with them.
#include "attr/find.h"
#include "cmd/handler.h"
#include "text/palette.h"

namespace cmd {

void exits::process(state& s) {
  auto location = s.where ? s.where->Parent() : nullptr;
  s.msg.Actor->Send(text::cyan, attr::FindExits(location)->List());
  s.ok = true;
}

}  // namespace cmd
