// PASSWORD: starts changing the account's password; the front end asks the
// questions, since the answers are no commands.
#include "attr/find.h"
#include "cmd/handler.h"

namespace cmd {

void password::process(state& s) {
  if (!attr::FindPlayer(s.actor)->Found() || s.scripting) {
    s.msg.Actor->SendBad("You have no password to change.");
    return;
  }
  s.msg.Actor->SendInfo("Enter your current password or just press enter to cancel:");
  s.ok = true;
  s.next = Next::changePassword;
}

}  // namespace cmd
