// GET <item>: picks an item up from the location; a spawning item hands out
// a copy and comes back later itself.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "cmd/internal/text.h"
#include "cmd/vetoed.h"

namespace cmd {

void get::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to get... something?");
    return;
  }
  const auto named = s.Name(0);
  const auto word = internal::Join(named);
  auto what = internal::FindNamed(s, named, internal::Places::here, "get");
  if (!what) return;
  if (what == s.actor) {
    s.msg.Actor->SendInfo("Trying to pick youreself up by your bootlaces?");
    return;
  }
  auto carry = attr::FindInventory(s.actor);
  if (!carry->Found()) {
    s.msg.Actor->SendBad("You can't carry anything!");
    return;
  }
  const auto name = attr::FindName(what)->GetName(word);
  if (vetoed(s, what, {"GET"}) || vetoed(s, s.where->Parent(), {"GET"})) return;
  // Another player is not an object to carry: it would travel inside the
  // carrier's inventory and leave the world with it.
  if (attr::FindNarrative(what)->Found() || attr::FindPlayer(what)->Found()) {
    s.msg.Actor->SendBad("For some reason you cannot get ", name, ".");
    return;
  }

  attr::FindCleanup(what)->Abort();
  attr::FindAction(what)->Abort();
  if (auto copy = attr::FindReset(what)->Spawn()) what = copy;
  s.where->Move(what, carry);

  s.msg.Actor->SendGood("You get ", name, ".");
  s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"), " get ", name,
                           ".");
  s.ok = true;
}

}  // namespace cmd
