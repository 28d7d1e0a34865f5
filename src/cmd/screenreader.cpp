// SCREENREADER ON|OFF: plain text for a screen reader (no colours, art or
// decorative lines; lists one item a line); kept in the player file.
#include "attr/find.h"
#include "cmd/handler.h"

namespace cmd {

void screenReader::process(state& s) {
  auto player = attr::FindPlayer(s.actor);
  const std::string want = s.words.empty() ? std::string() : s.words.front();
  if (!player->Found() || (want != "ON" && want != "OFF")) {
    s.msg.Actor->SendInfo("Type SCREENREADER ON for plain text, SCREENREADER OFF for the usual.");
    return;
  }
  player->SetScreenReader(want == "ON");
  s.msg.Actor->SendGood(want == "ON" ? "Screen reader mode is on." : "Screen reader mode is off.");
  s.ok = true;
}

}  // namespace cmd
