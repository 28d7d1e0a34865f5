// TAKE <item> <container>: takes an item out of a container carried or in
// the location; never out of another player's inventory.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "cmd/internal/text.h"
#include "cmd/vetoed.h"
#include "text/text.h"

namespace cmd {

void take::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to take something out of something else...");
    return;
  }
  const auto named = s.Name(0, 2), fromNamed = s.Name(1, 2);
  const auto word = internal::Join(named);
  if (fromNamed.empty()) {
    s.msg.Actor->SendBad("What did you want to take '", word, "' out of?");
    return;
  }
  const auto from = internal::Join(fromNamed);
  auto carry = attr::FindInventory(s.actor);
  auto container = internal::Lookup(s, fromNamed, internal::Places::carriedThenHere);
  if (!container) {
    s.msg.Actor->SendBad("You see no '", from,
                         s.where ? "' to take things out of." : "' to take anything from.");
    return;
  }
  const auto cname = attr::FindName(container)->GetName(from);
  auto inside = attr::FindInventory(container);
  if (!inside->Found()) {
    s.msg.Actor->SendBad("You cannot take anything from ", cname);
    return;
  }
  const auto who = attr::FindName(s.actor)->GetName("Someone");
  auto what = inside->SearchName(named);
  if (container != s.actor && attr::FindPlayer(container)->Found()) {
    const auto name = what ? attr::FindName(what)->GetName(word) : word;
    s.msg.Actor->SendBad("For some reason you cannot take ", name, " from ", cname, ".");
    return;
  }
  if (!what) {
    s.msg.Actor->SendBad(text::TitleFirst(cname), " does not seem to contain ", word, ".");
    s.msg.Observer->SendInfo("You see ", who, " rummage around in ", cname, ".");
    return;
  }
  const auto name = attr::FindName(what)->GetName(word);
  if (!carry->Found()) {
    s.msg.Actor->SendBad("You have nowhere to put ", name, " if you remove it from ", cname, ".");
    return;
  }
  if (vetoed(s, what, {"TAKE", "GET"}) || vetoed(s, container, {"TAKE"})) return;
  if (attr::FindNarrative(what)->Found()) {
    s.msg.Actor->SendBad("For some reason you cannot take ", name, " from ", cname, ".");
    s.msg.Observer->SendInfo("You see ", who, " having trouble removing something from ", cname,
                             ".");
    return;
  }

  attr::FindCleanup(what)->Abort();
  attr::FindAction(what)->Abort();
  if (auto copy = attr::FindReset(what)->Spawn()) what = copy;
  inside->Move(what, carry);
  s.msg.Actor->SendGood("You take ", name, " from ", cname, ".");
  s.msg.Observer->SendInfo("You see ", who, " take something from ", cname, ".");
  s.ok = true;
}

}  // namespace cmd
