// DROP <item>: puts a carried item down in the location, where it may act
// and be cleaned away. The player is saved without it, so that after a crash
// it is not in their file while another player has picked it up; when that
// fails the item stays in their hands. With Commands.Several: DROP ALL, a
// count or the n-th of a name, one line for each item, saved once.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/handed_on.h"
#include "cmd/internal/named.h"
#include "cmd/internal/several.h"
#include "cmd/internal/text.h"

namespace cmd {
namespace {

// Drops each of `things` that nothing vetoes, `each` their default name,
// and tells in their order what became of each.
void dropThings(state& s, const std::vector<std::shared_ptr<has::Thing>>& things,
                const std::string& each) {
  struct outcome {
    std::shared_ptr<has::Thing> thing;
    std::string name;
    std::shared_ptr<has::Veto> veto;  // nullptr: dropped
  };
  std::vector<outcome> told;
  std::shared_ptr<has::Thing> filed;  // a dropped Thing the player file held
  auto carry = attr::FindInventory(s.actor);
  for (const auto& what : things) {
    auto veto = attr::FindVetoes(what)->Check({"DROP"});
    if (!veto && s.where) veto = attr::FindVetoes(s.where->Parent())->Check({"DROP"});
    if (!veto && !s.where) continue;
    told.push_back({what, attr::FindName(what)->GetName(each), veto});
    if (veto) continue;
    carry->Move(what, s.where);
    if (what->Collectable()) filed = what;
  }
  if (filed && !internal::SaveHandedOn(s, filed)) {
    for (const auto& o : told) {
      if (!o.veto) s.where->Move(o.thing, carry);
    }
    return;
  }
  const auto who = attr::FindName(s.actor)->GetName("Someone");
  for (const auto& o : told) {
    if (o.veto) {
      s.msg.Actor->SendBad(o.veto->Message());
      continue;
    }
    attr::FindCleanup(o.thing)->DoCleanup();
    attr::FindAction(o.thing)->DoAction();
    s.msg.Actor->SendGood("You drop ", o.name, ".");
    s.msg.Observer->SendInfo(who, " drops ", o.name, ".");
    s.ok = true;
  }
}

}  // namespace

void drop::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to drop... something?");
    return;
  }
  if (attr::FindInventory(s.actor)->Empty()) {
    s.msg.Actor->SendBad("You don't have anything to drop.");
    return;
  }
  const auto named = s.Name(0);
  const auto wanted = internal::ReadQuantity(named);
  if (wanted.kind == internal::Quantity::one) {
    auto what = internal::FindNamed(s, named, internal::Places::carried, "drop");
    if (what) dropThings(s, {what}, internal::Join(named));
    return;
  }
  const auto things = internal::Select(s, wanted, internal::Places::carried);
  if (things.empty()) {
    internal::RefuseNone(s, named, wanted, internal::Places::carried,
                         "You don't have anything to drop.", "drop");
    return;
  }
  dropThings(s, things, internal::Word(wanted));
}

}  // namespace cmd
