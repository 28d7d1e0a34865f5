// PUT <item> <container>: puts a carried item into a container carried or in
// the location; an item in a container no player carries may be cleaned away.
// Another player's inventory is not a container, and no container may nest
// deeper than Inventory.MaxDepth. An item put into a container in the
// location, where others may take it, is saved out of the player's file as
// DROP does. With Commands.Several: PUT ALL (a count, the n-th of a name)
// IN <container>, one line for each item, saved once.
#include <algorithm>

#include "attr/find.h"
#include "attr/nesting.h"
#include "cmd/handler.h"
#include "cmd/internal/handed_on.h"
#include "cmd/internal/named.h"
#include "cmd/internal/several.h"
#include "cmd/internal/text.h"
#include "text/text.h"

namespace cmd {
namespace {

// Puts each of `things` that nothing refuses into `container`, `each`
// their default name, and tells in their order what became of each.
void putThings(state& s, const std::vector<std::shared_ptr<has::Thing>>& things,
               const std::string& each, const std::shared_ptr<has::Thing>& container,
               const std::string& cname) {
  struct outcome {
    std::shared_ptr<has::Thing> thing;
    std::string name;
    std::string refused;  // empty: put in
  };
  std::vector<outcome> told;
  std::shared_ptr<has::Thing> filed;  // a Thing put where the player file no longer holds it
  auto carry = attr::FindInventory(s.actor);
  auto inside = attr::FindInventory(container);
  for (const auto& what : things) {
    outcome o{what, attr::FindName(what)->GetName(each), {}};
    if (auto veto = attr::FindVetoes(what)->Check({"DROP", "PUT"})) {
      o.refused = veto->Message();
    } else if (auto veto = attr::FindVetoes(container)->Check({"PUT"})) {
      o.refused = veto->Message();
    } else if (!attr::Fits(what, inside)) {
      o.refused = text::TitleFirst(cname) + " cannot hold anything more inside it.";
    } else {
      carry->Move(what, inside);
      if (what->Collectable()) filed = what;
    }
    told.push_back(std::move(o));
  }
  if (filed && !inside->Carried() && !internal::SaveHandedOn(s, filed)) {
    for (const auto& o : told) {
      if (o.refused.empty()) inside->Move(o.thing, carry);
    }
    return;
  }
  const auto who = attr::FindName(s.actor)->GetName("Someone");
  for (const auto& o : told) {
    if (!o.refused.empty()) {
      s.msg.Actor->SendBad(o.refused);
      continue;
    }
    if (!inside->Carried()) attr::FindCleanup(o.thing)->DoCleanup();
    s.msg.Actor->SendGood("You put ", o.name, " into ", cname, ".");
    s.msg.Observer->SendInfo("You see ", who, " put something into ", cname, ".");
    s.ok = true;
  }
}

}  // namespace

void put::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to put something into something else...");
    return;
  }
  const auto named = s.Name(0, 2), intoNamed = s.Name(1, 2);
  const auto wanted = internal::ReadQuantity(named);
  std::vector<std::shared_ptr<has::Thing>> things;
  std::string each, name;  // the default name of each Thing; what the refusals call them
  if (wanted.kind == internal::Quantity::one) {
    auto what = internal::FindNamed(s, named, internal::Places::carried, "put into anything");
    if (!what) return;
    things = {what};
    each = internal::Join(named);
  } else {
    things = internal::Select(s, wanted, internal::Places::carried);
    if (things.empty()) {
      internal::RefuseNone(s, named, wanted, internal::Places::carried,
                           "You have nothing to put into anything.", "put into anything");
      return;
    }
    each = internal::Word(wanted);
  }
  const bool several =
      wanted.kind == internal::Quantity::all || wanted.kind == internal::Quantity::count;
  name = several ? "them" : attr::FindName(things.front())->GetName(each);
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
  if (several) {
    std::erase(things, container);
  } else if (container == things.front()) {
    s.msg.Actor->SendInfo("It might be interesting putting ", name,
                          " inside itself, but probably paradoxical as well.");
    s.msg.Observer->SendInfo(who, " seems to be trying to turn ", name, " into a paradox.");
    return;
  }
  const auto cname = attr::FindName(container)->GetName(into);
  if (!attr::FindInventory(container)->Found()) {
    s.msg.Actor->SendBad("You cannot put ", name, " into ", cname, ".");
    return;
  }
  if (container != s.actor && attr::FindPlayer(container)->Found()) {
    s.msg.Actor->SendBad("For some reason you cannot put ", name, " into ", cname, ".");
    return;
  }
  if (things.empty()) {
    s.msg.Actor->SendInfo("You have nothing else to put into ", cname, ".");
    return;
  }
  putThings(s, things, each, container, cname);
}

}  // namespace cmd
