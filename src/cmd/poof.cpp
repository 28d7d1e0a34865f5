// $POOF: announces a player who has just entered the world, then shows them
// where they are.
#include "attr/find.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"

namespace cmd {

void poof::process(state& s) {
  s.msg.Observer->SendGood("There is a cloud of smoke from which ",
                           attr::FindName(s.actor)->GetName("Someone"),
                           " emerges coughing and spluttering.");
  SendCharName(s.actor);
  if (s.where) SendPlayerArrives(*s.where, s.actor);
  s.scriptActor({"LOOK"});
}

}  // namespace cmd
