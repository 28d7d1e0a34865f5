// SAVE: writes the actor's player file (players/write.h). The file is written
// to a temporary name, flushed to disk and renamed over the old one, so a
// failed save leaves the previous file as it was.
#include "cmd/handler.h"
#include "cmd/internal/text.h"
#include "players/write.h"

namespace cmd {

void save::process(state& s) {
  const auto file = players::Compose(s.actor, s.where.get());
  if (!file) {
    s.msg.Actor->SendBad("You are beyond saving.");
    return;
  }
  if (!players::Write(*file)) {
    s.msg.Actor->SendBad(internal::saveFailed);
    return;
  }
  s.msg.Actor->SendGood("You have been saved.");
  s.ok = true;
}

}  // namespace cmd
