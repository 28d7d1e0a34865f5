// WHO: the other players in the game, in order of entry.
#include "attr/find.h"
#include "cmd/handler.h"
#include "stats/players.h"

namespace cmd {

void who::process(state& s) {
  const auto names = stats::List(s.actor);
  if (names.empty()) {
    s.msg.Actor->SendInfo("You are all alone in this world.");
    return;
  }
  for (const auto& n : names) s.msg.Actor->Send(n);
  s.msg.Actor->Send("");
  const bool one = names.size() == 1;
  s.msg.Actor->Send(one ? "There is currently " : "There are currently ",
                    std::to_string(names.size()), " other player", one ? "." : "s.");
  s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"),
                           " concentrate for a moment.");
  s.ok = true;
}

}  // namespace cmd
