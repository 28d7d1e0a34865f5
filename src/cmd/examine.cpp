// EXAMINE <thing>: describes a thing in the location or carried by the actor;
// examining a player makes them the participant.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "cmd/internal/text.h"
#include "config/settings.h"
#include "text/text.h"

namespace cmd {
namespace {

std::string_view reflexive(const std::shared_ptr<has::Thing>& who) {
  const auto gender = attr::FindGender(who)->GetGender();
  return gender == "Male" ? "himself" : gender == "Female" ? "herself" : "itself";
}

// The actor examining themselves (Naming.Self): what others are shown, and
// nothing that says the actor studies the actor.
void examineSelf(state& s) {
  s.msg.Actor->Send("You examine yourself.");
  for (const auto& d : attr::FindAllDescription(s.actor)) s.msg.Actor->Append(d->GetDescription());
  s.msg.Observer->SendInfo(text::TitleFirst(attr::FindName(s.actor)->GetName("Someone")),
                           " studies ", reflexive(s.actor), ".");
  s.ok = true;
}

}  // namespace

void examine::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You examine this and that, find nothing special.");
    return;
  }
  const auto named = s.Name(0);
  const auto word = internal::Join(named);
  auto what = internal::FindNamed(s, named, internal::Places::hereThenCarried, "examine");
  if (!what) return;
  if (auto veto = attr::FindVetoes(what)->Check({"EXAMINE", "EXAM"})) {
    s.msg.Actor->SendBad(veto->Message());
    return;
  }
  if (what == s.actor && config::Naming.Self) return examineSelf(s);

  const auto name = attr::FindName(what)->GetName(word);
  s.msg.Actor->Send("You examine ", name, ".");
  for (const auto& d : attr::FindAllDescription(what)) s.msg.Actor->Append(d->GetDescription());
  if (attr::FindPlayer(what)->Found()) {
    s.participant = what;
  } else if (auto list = attr::FindInventory(what)->List(); !list.empty()) {
    s.msg.Actor->Append(list);
  }

  const auto who = text::TitleFirst(attr::FindName(s.actor)->GetName("Someone"));
  s.msg.Participant->SendInfo(who, " studies you.");
  s.msg.Observer->SendInfo(who, " studies ", name, ".");
  s.ok = true;
}

}  // namespace cmd
