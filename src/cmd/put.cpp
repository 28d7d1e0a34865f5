// PUT <item> <container>: puts a carried item into a container carried or in
// the location; an item in a container no player carries may be cleaned away.
// Another player's inventory is not a container, and no container may nest
// deeper than Inventory.MaxDepth. An item put into a container in the
// location, where others may take it, is saved out of the player's file as
// DROP does.
#include "attr/find.h"
#include "attr/nesting.h"
#include "cmd/handler.h"
#include "cmd/internal/handed_on.h"
#include "cmd/internal/named.h"
#include "cmd/internal/text.h"
#include "cmd/vetoed.h"
#include "text/text.h"

namespace cmd {

void put::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to put something into something else...");
    return;
  }
  const auto named = s.Name(0, 2), intoNamed = s.Name(1, 2);
  const auto word = internal::Join(named);
  auto carry = attr::FindInventory(s.actor);
  auto what = internal::FindNamed(s, named, internal::Places::carried, "put into anything");
  if (!what) return;
  const auto name = attr::FindName(what)->GetName(word);
  if (intoNamed.empty()) {
    s.msg.Actor->SendBad("What did you want to put ", name, " into?");
    return;
  }
  const auto into = internal::Join(intoNamed);
  auto container = internal::Lookup(s, intoNamed, internal::Places::carriedThenHere);
  if (!container) {
    s.msg.Actor->SendBad(s.where ? "You see no '" : "There is no '", into, "' to put ", name,
                         " into.");
    return;
  }
  const auto who = attr::FindName(s.actor)->GetName("Someone");
  if (container == what) {
    s.msg.Actor->SendInfo("It might be interesting putting ", name,
                          " inside itself, but probably paradoxical as well.");
    s.msg.Observer->SendInfo(who, " seems to be trying to turn ", name, " into a paradox.");
    return;
  }
  const auto cname = attr::FindName(container)->GetName(into);
  auto inside = attr::FindInventory(container);
  if (!inside->Found()) {
    s.msg.Actor->SendBad("You cannot put ", name, " into ", cname, ".");
    return;
  }
  if (container != s.actor && attr::FindPlayer(container)->Found()) {
    s.msg.Actor->SendBad("For some reason you cannot put ", name, " into ", cname, ".");
    return;
  }
  if (vetoed(s, what, {"DROP", "PUT"}) || vetoed(s, container, {"PUT"})) return;
  if (!attr::Fits(what, inside)) {
    s.msg.Actor->SendBad(text::TitleFirst(cname), " cannot hold anything more inside it.");
    return;
  }

  carry->Move(what, inside);
  if (!inside->Carried() && !internal::SaveHandedOn(s, what)) {
    inside->Move(what, carry);
    return;
  }
  if (!inside->Carried()) attr::FindCleanup(what)->DoCleanup();
  s.msg.Actor->SendGood("You put ", name, " into ", cname, ".");
  s.msg.Observer->SendInfo("You see ", who, " put something into ", cname, ".");
  s.ok = true;
}

}  // namespace cmd
