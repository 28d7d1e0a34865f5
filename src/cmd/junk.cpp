// JUNK <item>: destroys a collectable item or sends a world object back to
// where the world placed it. With Commands.Several: JUNK ALL, a count or
// the n-th of a name, one line for each item; a player is asked first.
#include "cmd/junk.h"

#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "cmd/internal/several.h"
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

namespace {

// Junks each of `things` that nothing vetoes, `each` their default name,
// telling in their order what became of each; first asks, in one go, for
// the origins of all of them and of what they hold.
void junkThings(state& s, const std::vector<std::shared_ptr<has::Thing>>& things,
                const std::string& each) {
  const auto asked = s.locks.size();
  for (const auto& what : things) {
    if (!attr::FindNarrative(what)->Found()) lockOrigins(s, what);
  }
  if (s.locks.size() != asked) return;

  const auto who = attr::FindName(s.actor)->GetName("Someone");
  internal::EachOf(s, things, [&](const auto& what) {
    const auto name = attr::FindName(what)->GetName(each);
    if (attr::FindNarrative(what)->Found()) {
      s.msg.Actor->SendBad("You cannot junk ", name, ".");
      return;
    }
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
    s.msg.Observer->SendInfo("You see ", who, " junk ", name, ".");
    s.ok = true;
  });
}

// Names as a list in a sentence: "a, b and c".
std::string listed(const std::vector<std::shared_ptr<has::Thing>>& things,
                   const std::string& each) {
  std::string out;
  for (std::size_t i = 0; i < things.size(); ++i) {
    if (i > 0) out += i + 1 == things.size() ? " and " : ", ";
    out += attr::FindName(things[i])->GetName(each);
  }
  return out;
}

}  // namespace

void junk::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to junk... something?");
    return;
  }
  const auto named = s.Name(0);
  const auto wanted = internal::ReadQuantity(named);
  if (wanted.kind == internal::Quantity::one) {
    auto what = internal::FindNamed(s, named, internal::Places::carriedThenHere, "junk");
    if (what) junkThings(s, {what}, internal::Join(named));
    return;
  }
  // ALL alone is everything carried; a name may also mean Things lying here.
  const auto places =
      wanted.name.empty() ? internal::Places::carried : internal::Places::carriedThenHere;
  const auto things = internal::Select(s, wanted, places);
  if (things.empty()) {
    internal::RefuseNone(s, named, wanted, places, "You are not carrying anything.", "junk");
    return;
  }
  const auto each = internal::Word(wanted);
  // A player confirms junking several Things by typing the same line again
  // as their next command.
  const auto line = "JUNK " + internal::Join(named);
  auto player = attr::FindPlayer(s.actor);
  if (wanted.kind != internal::Quantity::nth && !s.scripting && player->Found() &&
      s.asked != line) {
    s.msg.Actor->SendInfo("Junk ", listed(things, each), "? Type ", line, " again to junk ",
                          things.size() == 1 ? "it." : "them.");
    player->GetSession().asked = line;
    return;
  }
  junkThings(s, things, each);
}

}  // namespace cmd
