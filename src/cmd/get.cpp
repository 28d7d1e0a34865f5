// GET <item>: picks an item up from the location; a spawning item hands out
// a copy and comes back later itself. With Commands.Several: GET ALL, a
// count or the n-th of a name, one line for each item; GET <item> FROM
// <container> is TAKE.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "cmd/internal/several.h"
#include "cmd/internal/text.h"
#include "cmd/vetoed.h"
#include "config/settings.h"

namespace cmd {
namespace {

// Steps after finding `what` (named by `word`): sets `ok` when it is taken.
void getOne(state& s, std::shared_ptr<has::Thing> what, const std::string& word) {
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

}  // namespace

void get::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to get... something?");
    return;
  }
  if (config::Commands.Several && s.names.size() > 1) return take::process(s);
  const auto named = s.Name(0);
  const auto word = internal::Join(named);
  const auto wanted = internal::ReadQuantity(named);
  if (wanted.kind == internal::Quantity::one) {
    if (auto what = internal::FindNamed(s, named, internal::Places::here, "get"))
      getOne(s, what, word);
    return;
  }
  const auto things = internal::Select(s, wanted, internal::Places::here);
  if (things.empty()) {
    internal::RefuseNone(s, named, wanted, internal::Places::here, "There is nothing here to get.",
                         "get");
    return;
  }
  const auto each = internal::Word(wanted);
  internal::EachOf(s, things, [&](const auto& what) { getOne(s, what, each); });
}

}  // namespace cmd
