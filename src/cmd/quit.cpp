// QUIT: gives the world's objects back, saves the player and takes them out
// of the world. A player whose save fails stays in the world, keeping what
// they carry; a character that must leave all the same (its connection has
// ended) has its file kept and written later (players/kept.h).
#include "attr/find.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "cmd/internal/text.h"
#include "cmd/junk.h"
#include "config/settings.h"
#include "players/kept.h"
#include "stats/players.h"
#include "text/text.h"

namespace cmd {
namespace {

// Junks every world object the actor carries, at any depth, saying so (or,
// with Commands.QuitGoesBack, that it goes back); collectable containers
// stay with the player, emptied of world objects.
void giveBack(state& s, const std::shared_ptr<has::Thing>& holder) {
  for (const auto& item : attr::FindInventory(holder)->Contents()) {
    if (item->Collectable()) {
      giveBack(s, item);
      continue;
    }
    const auto name = attr::FindName(item)->GetName("something");
    if (config::Commands.QuitGoesBack) {
      s.msg.Actor->SendInfo(text::TitleFirst(internal::Definite(name)),
                            " goes back where it belongs.");
    } else {
      s.msg.Actor->SendInfo("You junk ", name, ".");
    }
    dispose(item);
  }
}

}  // namespace

void quit::process(state& s) {
  const auto asked = s.locks.size();
  lockOrigins(s, s.actor);
  if (s.locks.size() != asked) return;

  giveBack(s, s.actor);
  s.scriptActor({"SAVE"});
  const bool saved = s.ok;
  if (!saved && !s.leaving) {
    s.msg.Actor->SendBad(
        "You stay in the world, as your character could not be saved. Try QUIT again in a while.");
    s.ok = false;
    return;
  }
  if (!saved) {
    if (auto file = players::Compose(s.actor, s.where.get()); file && !file->account.empty())
      players::Keep(std::move(*file));
  }
  attr::FindPlayer(s.actor)->SetPromptStyle(has::StyleNone);
  if (s.where) {
    s.msg.Observer->SendInfo(attr::FindName(s.actor)->GetName("someone"),
                             " gives a strangled cry of 'Bye Bye', slowly fades away and is gone.");
    SendPlayerLeaves(*s.where, s.actor);
    s.where->Disable(s.actor);
    s.where->Remove(s.actor);
  }
  s.msg.Actor->SendGood("You leave this world behind.");
  stats::Remove(s.actor);
  s.ok = s.leaving ? saved : true;
  s.next = Next::menu;
}

}  // namespace cmd
