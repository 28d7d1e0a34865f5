// COLOUR OFF|ON: whether colour codes reach the player; kept in the player file.
// PASSWORD: starts changing the account's password; the front end asks the
// questions, since the answers are no commands.
#include "attr/find.h"
#include "cmd/handler.h"

namespace cmd {

void colour::process(state& s) {
  auto player = attr::FindPlayer(s.actor);
  const std::string want = s.words.empty() ? std::string() : s.words.front();
  if (!player->Found() || (want != "ON" && want != "OFF")) {
    s.msg.Actor->SendInfo("Type COLOUR OFF for plain text, COLOUR ON for colours.");
    return;
  }
  player->SetColour(want == "ON");
  s.msg.Actor->SendGood(want == "ON" ? "Colours are on." : "Colours are off.");
  s.ok = true;
}

void password::process(state& s) {
  if (!attr::FindPlayer(s.actor)->Found() || s.scripting) {
    s.msg.Actor->SendBad("You have no password to change.");
    return;
  }
  s.msg.Actor->SendInfo("Enter your current password or just press enter to cancel:");
  s.ok = true;
}

}  // namespace cmd
