// GIVE <item> [TO] <player>: hands a carried item to a player standing in
// the same location. A world object given stays a world object. Both
// players' files are saved together, so that after a crash the item is in
// one of them; when that fails the item stays with the giver.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/handed_on.h"
#include "cmd/internal/named.h"
#include "cmd/internal/text.h"
#include "cmd/junk.h"
#include "cmd/verbs.h"
#include "cmd/vetoed.h"
#include "text/text.h"

namespace cmd {
namespace {

// A person that reacts to `what` takes it: it goes back where the world put
// it, as JUNK sends it, and the person's reaction follows. The giver is
// saved without it first, as when it passes to a player; when that fails it
// stays with the giver.
void giveToPerson(state& s, const std::shared_ptr<has::Thing>& what,
                  const std::shared_ptr<has::Thing>& person, const std::string& name,
                  const std::string& pname, const std::string& word) {
  if (vetoed(s, what, {"DROP"}) || vetoed(s, s.where->Parent(), {"DROP"})) return;
  const auto asked = s.locks.size();
  lockOrigins(s, what);
  if (s.locks.size() != asked) return;
  auto carry = attr::FindInventory(s.actor);
  carry->Move(what, s.where);  // out of the giver's file; unseen while s.where is locked
  if (!internal::SaveHandedOn(s, what)) {
    s.where->Move(what, carry);
    return;
  }
  dispose(what);
  s.msg.Actor->SendGood("You give ", name, " to ", pname, ".");
  s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"), " give ", name,
                           " to ", pname, ".");
  QueueGiven(s, person, word);
  s.ok = true;
}

}  // namespace

void give::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to give... something?");
    return;
  }
  const auto named = s.Name(0, 2), toNamed = s.Name(1, 2);
  const auto word = internal::Join(named);
  auto carry = attr::FindInventory(s.actor);
  auto what = internal::FindNamed(s, named, internal::Places::carried, "give");
  if (!what) return;
  const auto name = attr::FindName(what)->GetName(word);
  if (toNamed.empty()) {
    s.msg.Actor->SendBad("Who did you want to give ", name, " to?");
    return;
  }
  const auto to = internal::Join(toNamed);
  auto receiver = internal::FindNamed(s, toNamed, internal::Places::here, "give ", name, " to");
  if (!receiver) return;
  const auto rname = attr::FindName(receiver)->GetName(to);
  if (receiver == s.actor) {
    s.msg.Actor->SendInfo("You already have ", name, ".");
    return;
  }
  if (const auto word = GivenWord(receiver, what); !word.empty()) {
    return giveToPerson(s, what, receiver, name, rname, word);
  }
  auto into = attr::FindInventory(receiver);
  if (!attr::FindPlayer(receiver)->Found() || !into->Found()) {
    s.msg.Actor->SendBad("You cannot give ", name, " to ", rname, ".");
    return;
  }
  if (vetoed(s, what, {"DROP"}) || vetoed(s, s.where->Parent(), {"DROP"})) return;

  carry->Move(what, into);
  if (!internal::SaveHandedOn(s, what, receiver)) {
    into->Move(what, carry);
    return;
  }
  const auto who = attr::FindName(s.actor)->GetName("Someone");
  s.participant = receiver;
  s.msg.Actor->SendGood("You give ", name, " to ", rname, ".");
  s.msg.Participant->SendInfo(text::TitleFirst(who), " gives you ", name, ".");
  s.msg.Observer->SendInfo("You see ", who, " give ", name, " to ", rname, ".");
  s.ok = true;
}

}  // namespace cmd
