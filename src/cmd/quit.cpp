// QUIT: gives the world's objects back, saves the player and takes them out
// of the world. A player whose save fails stays in the world, keeping what
// they carry; a character that must leave all the same (its connection has
// ended) has its file kept and written later (kept_saves.h).
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/hooks.h"
#include "cmd/junk.h"
#include "cmd/kept_saves.h"
#include "stats/players.h"

namespace cmd {
namespace {

// Set by Leave around its QUIT, and whether that QUIT's save wrote the
// player file: a command runs wholly on the thread that called Parse.
thread_local bool leaving = false;
thread_local bool quitSaved = false;

// Junks every world object the actor carries, at any depth; collectable
// containers stay with the player, emptied of world objects.
void giveBack(state& s, const std::shared_ptr<has::Thing>& holder) {
  for (const auto& item : attr::FindInventory(holder)->Contents()) {
    if (item->Collectable()) {
      giveBack(s, item);
      continue;
    }
    s.msg.Actor->SendInfo("You junk ", attr::FindName(item)->GetName("something"), ".");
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
  quitSaved = s.ok;
  if (!quitSaved && !leaving) {
    s.msg.Actor->SendBad(
        "You stay in the world, as your character could not be saved. Try QUIT again in a while.");
    s.ok = false;
    return;
  }
  if (!quitSaved) {
    if (auto file = Compose(s.actor, s.where.get()); file && !file->account.empty())
      Keep(std::move(*file));
  }
  attr::FindPlayer(s.actor)->SetPromptStyle(has::StyleNone);
  if (s.where) {
    s.msg.Observer->SendInfo(attr::FindName(s.actor)->GetName("someone"),
                             " gives a strangled cry of 'Bye Bye', slowly fades away and is gone.");
    s.where->Disable(s.actor);
    s.where->Remove(s.actor);
  }
  s.msg.Actor->SendGood("You leave this world behind.");
  stats::Remove(s.actor);
  s.ok = true;
}

bool Leave(const std::shared_ptr<has::Thing>& actor) {
  struct leavingNow {
    leavingNow() { leaving = true; }
    ~leavingNow() { leaving = false; }
  } now;
  quitSaved = false;
  Parse(actor, "QUIT");
  return quitSaved;
}

}  // namespace cmd
