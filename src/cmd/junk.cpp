// JUNK <item>: destroys a collectable item or sends a world object back to
// where the world placed it.
#include "cmd/junk.h"

#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "cmd/internal/text.h"
#include "event/queue.h"
#include "text/text.h"

namespace cmd {
namespace {

// The first veto of JUNK among the Things inside `thing`, at any depth.
std::shared_ptr<has::Veto> vetoInside(const std::shared_ptr<has::Thing>& thing) {
  for (const auto& item : attr::FindInventory(thing)->Contents()) {
    if (auto v = attr::FindVetoes(item)->Check({"JUNK"})) return v;
    if (auto v = vetoInside(item)) return v;
  }
  return nullptr;
}

}  // namespace

void lockOrigins(state& s, const std::shared_ptr<has::Thing>& thing) {
  s.AddLock(attr::FindLocate(thing)->Origin());
  for (const auto& item : attr::FindInventory(thing)->Contents()) lockOrigins(s, item);
}

void dispose(const std::shared_ptr<has::Thing>& thing) {
  for (const auto& item : attr::FindInventory(thing)->Contents()) dispose(item);

  auto locate = attr::FindLocate(thing);
  auto where = locate->Where();
  auto origin = locate->Origin();
  auto reset = attr::FindReset(thing);
  attr::FindAction(thing)->Abort();
  attr::FindCleanup(thing)->Abort();

  if (thing->Collectable()) {
    if (where) {
      where->Disable(thing);
      where->Remove(thing);
    }
    thing->Free();
    return;
  }
  if (where) where->Move(thing, origin);
  origin->Disable(thing);
  if (reset->Found()) {
    reset->DoReset();
  } else {
    event::Queue(thing, "$RESET", {}, {});
  }
}

void junk::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to junk... something?");
    return;
  }
  const auto named = s.Name(0);
  const auto word = internal::Join(named);
  auto what = internal::FindNamed(s, named, internal::Places::carriedThenHere, "junk");
  if (!what) return;
  const auto name = attr::FindName(what)->GetName(word);
  if (attr::FindNarrative(what)->Found()) {
    s.msg.Actor->SendBad("You cannot junk ", name, ".");
    return;
  }
  const auto asked = s.locks.size();
  lockOrigins(s, what);
  if (s.locks.size() != asked) return;

  if (auto veto = attr::FindVetoes(what)->Check({"JUNK"})) {
    s.msg.Actor->SendBad(veto->Message());
    return;
  }
  if (vetoInside(what)) {
    s.msg.Actor->SendBad(text::TitleFirst(name),
                         " seems to contain something that cannot be junked.");
    return;
  }
  dispose(what);
  s.msg.Actor->SendGood("You junk ", name, ".");
  s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"), " junk ", name,
                           ".");
  s.ok = true;
}

}  // namespace cmd
