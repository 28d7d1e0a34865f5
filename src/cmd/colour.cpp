// COLOUR OFF|ON: whether colour codes reach the player; kept in the player file.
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

}  // namespace cmd
