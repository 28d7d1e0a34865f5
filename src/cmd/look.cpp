// LOOK <thing> or LOOK AT <thing>: as EXAMINE.
// LOOK: the actor's location: its name, its descriptions, who and what is
// here (or a crowd), and its exits.
#include "attr/find.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "text/text.h"

namespace cmd {

void look::process(state& s) {
  if (!s.words.empty()) return examine::process(s);
  auto& out = *s.msg.Actor;
  auto location = s.where ? s.where->Parent() : nullptr;
  out.Send("\033[36m", text::TitleFirst(attr::FindName(location)->GetName("Somewhere")), "\033[0m");
  out.Send("");
  for (const auto& d : attr::FindAllDescription(location)) out.Append(d->GetDescription());
  out.Send("");
  const int before = out.Len();

  auto where = s.where ? s.where : attr::null::Inventory();
  if (where->Crowded()) {
    out.Send("\033[32m", "You see a crowd here.");
  } else {
    // The players first, then the objects, each in the order of the items;
    // the players are a subsequence of the items, so one walk tells them apart.
    const auto players = where->EnabledPlayers();
    for (const auto& p : players) {
      if (p.thing != s.actor) out.Send("\033[32m", "You see ", p.name->GetName("someone"), " here.");
    }
    auto next = players.begin();
    for (const auto& t : where->Items()) {
      if (next != players.end() && next->thing == t) {
        ++next;
      } else if (t != s.actor) {
        out.Send("\033[33m", "You see ", attr::FindName(t)->GetName("something"), " here.");
      }
    }
  }
  if (out.Len() != before) out.Send("");

  out.Send("\033[36m", attr::FindExits(location)->List());
  s.msg.Observer->SendInfo(attr::FindName(s.actor)->GetName("Someone"), " starts looking around.");
  SendRoomInfo(s.actor, s.where);
  s.ok = true;
}

}  // namespace cmd
