// TAKE <item> <container>: takes an item out of a container carried or in
// the location; never out of another player's inventory. With
// Commands.Several: TAKE ALL (a count, the n-th of a name) FROM <container>,
// one line for each item.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "cmd/internal/several.h"
#include "cmd/internal/text.h"
#include "cmd/vetoed.h"
#include "text/text.h"

namespace cmd {
namespace {

// Steps after finding `what` in `container`: sets `ok` when it is taken.
void takeOne(state& s, std::shared_ptr<has::Thing> what, const std::string& word,
             const std::shared_ptr<has::Thing>& container, const std::string& cname) {
  const auto name = attr::FindName(what)->GetName(word);
  if (vetoed(s, what, {"TAKE", "GET"}) || vetoed(s, container, {"TAKE"})) return;
  const auto who = attr::FindName(s.actor)->GetName("Someone");
  if (attr::FindNarrative(what)->Found()) {
    s.msg.Actor->SendBad("For some reason you cannot take ", name, " from ", cname, ".");
    s.msg.Observer->SendInfo("You see ", who, " having trouble removing something from ", cname,
                             ".");
    return;
  }

  attr::FindCleanup(what)->Abort();
  attr::FindAction(what)->Abort();
  if (auto copy = attr::FindReset(what)->Spawn()) what = copy;
  attr::FindInventory(container)->Move(what, attr::FindInventory(s.actor));
  s.msg.Actor->SendGood("You take ", name, " from ", cname, ".");
  s.msg.Observer->SendInfo("You see ", who, " take something from ", cname, ".");
  s.ok = true;
}

}  // namespace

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
  const auto wanted = internal::ReadQuantity(named);
  const bool one = wanted.kind == internal::Quantity::one;
  std::vector<std::shared_ptr<has::Thing>> things;
  if (one) {
    if (auto what = inside->SearchName(named)) things = {what};
  } else {
    things = internal::SelectIn(s, wanted, *inside);
  }
  const auto each = one ? word : internal::Word(wanted);
  // What the refusals call the Things asked for.
  const auto asked = things.empty() ? (wanted.name.empty() && !one ? "anything" : word)
                                    : attr::FindName(things.front())->GetName(each);
  if (container != s.actor && attr::FindPlayer(container)->Found()) {
    s.msg.Actor->SendBad("For some reason you cannot take ", asked, " from ", cname, ".");
    return;
  }
  if (things.empty()) {
    s.msg.Actor->SendBad(text::TitleFirst(cname), " does not seem to contain ", asked, ".");
    s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"),
                             " rummage around in ", cname, ".");
    return;
  }
  if (!attr::FindInventory(s.actor)->Found()) {
    s.msg.Actor->SendBad("You have nowhere to put ", asked, " if you remove it from ", cname, ".");
    return;
  }
  internal::EachOf(s, things, [&](const auto& what) { takeOne(s, what, each, container, cname); });
}

}  // namespace cmd
