// A Thing's own verbs: a command word no handler owns is offered to the
// Things in reach, what the actor carries first, then the location's
// scenery and items. Named (RING BELL), the Thing named must have the verb;
// alone (RING), the first Thing in reach that has it answers.
#include "cmd/verbs.h"

#include "attr/find.h"
#include "cmd/internal/answer.h"
#include "cmd/internal/named.h"
#include "cmd/vetoed.h"
#include "text/text.h"

namespace cmd {
namespace {

// The first of `things` with an answer to `word`.
std::shared_ptr<has::Thing> firstWith(const std::vector<std::shared_ptr<has::Thing>>& things,
                                      std::string_view word) {
  for (const auto& t : things) {
    if (attr::FindVerbs(t)->Answer(word)) return t;
  }
  return nullptr;
}

std::shared_ptr<has::Thing> inReach(const state& s) {
  if (!s.words.empty()) {
    auto t = internal::Lookup(s, s.Name(0), internal::Places::carriedThenHere);
    return t && attr::FindVerbs(t)->Answer(s.cmd) ? t : nullptr;
  }
  if (auto t = firstWith(attr::FindInventory(s.actor)->Contents(), s.cmd)) return t;
  if (!s.where) return nullptr;
  if (auto t = firstWith(s.where->Narratives(), s.cmd)) return t;
  return firstWith(s.where->Contents(), s.cmd);
}

}  // namespace

bool OfferVerb(state& s) {
  if (s.cmd.empty()) return false;
  auto thing = inReach(s);
  if (!thing) return false;
  const auto& r = *attr::FindVerbs(thing)->Answer(s.cmd);
  if (vetoed(s, thing, {s.cmd})) return true;
  const internal::Answering a{thing, thing, s.actor};
  if (!internal::Holds(r, a)) {
    s.msg.Actor->SendBad(r.orElse.empty() ? "Nothing happens." : r.orElse);
    return true;
  }
  internal::Doors doors;
  if (internal::LockEffects(s, r, a, doors)) return true;
  s.msg.Actor->SendGood(r.line);
  if (!r.others.empty()) {
    s.msg.Observer->SendInfo(text::TitleFirst(attr::FindName(s.actor)->GetName("Someone")), " ",
                             r.others);
  }
  internal::ApplyEffects(s, r, a, doors);
  s.ok = true;
  return true;
}

}  // namespace cmd
