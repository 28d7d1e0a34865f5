// DROP <item>: puts a carried item down in the location, where it may act
// and be cleaned away. The player is saved without it, so that after a crash
// it is not in their file while another player has picked it up; when that
// fails the item stays in their hands.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/handed_on.h"
#include "cmd/internal/named.h"
#include "cmd/internal/text.h"
#include "cmd/vetoed.h"

namespace cmd {

void drop::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to drop... something?");
    return;
  }
  auto carry = attr::FindInventory(s.actor);
  if (carry->Empty()) {
    s.msg.Actor->SendBad("You don't have anything to drop.");
    return;
  }
  const auto named = s.Name(0);
  const auto word = internal::Join(named);
  auto what = internal::FindNamed(s, named, internal::Places::carried, "drop");
  if (!what) return;
  if (vetoed(s, what, {"DROP"})) return;
  if (s.where && vetoed(s, s.where->Parent(), {"DROP"})) return;
  if (!s.where) return;

  const auto name = attr::FindName(what)->GetName(word);
  carry->Move(what, s.where);
  if (!internal::SaveHandedOn(s, what)) {
    s.where->Move(what, carry);
    return;
  }
  attr::FindCleanup(what)->DoCleanup();
  attr::FindAction(what)->DoAction();
  s.msg.Actor->SendGood("You drop ", name, ".");
  s.msg.Observer->SendInfo(attr::FindName(s.actor)->GetName("Someone"), " drops ", name, ".");
  s.ok = true;
}

}  // namespace cmd
