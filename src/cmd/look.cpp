// LOOK <thing>, LOOK AT (IN, ON, THROUGH) <thing>: as EXAMINE.
// LOOK <direction>: the door that way, else where the exit leads.
// LOOK: the actor's location: its name, its descriptions, who and what is
// here (or a crowd), and its exits.
#include "attr/exits.h"
#include "attr/find.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "text/palette.h"
#include "text/text.h"

namespace cmd {
namespace {

// LOOK <direction>; false when the one word given is no direction.
bool lookThatWay(state& s) {
  if (s.words.size() != 1 || !s.where) return false;
  const auto d = attr::NormalizeDirection(s.words.front());
  if (!d) return false;
  for (const auto& n : s.where->Narratives()) {
    if (attr::FindDoor(n)->Found() && attr::FindDoor(n)->GetDirection() == *d &&
        !n->UID().empty()) {
      s.scriptAll({"EXAMINE", n->UID()});
      return true;
    }
  }
  const auto exits = attr::FindExits(s.where->Parent());
  const auto way = exits->ToName(*d);
  const auto to = exits->LeadsTo(*d);
  if (!to) {
    s.msg.Actor->SendInfo("There is no way ", way, " from here.");
    return true;
  }
  if (!s.CanLock(to)) {
    s.AddLock(to);  // its name is read under its lock
    return true;
  }
  s.msg.Actor->Send(text::TitleFirst(way), ": ",
                    text::TitleFirst(attr::FindName(to->Parent())->GetName("Somewhere")), ".");
  s.ok = true;
  return true;
}

}  // namespace

void look::process(state& s) {
  if (!s.words.empty()) {
    if (lookThatWay(s)) return;
    return examine::process(s);
  }
  auto& out = *s.msg.Actor;
  auto location = s.where ? s.where->Parent() : nullptr;
  out.Send(text::cyan, text::TitleFirst(attr::FindName(location)->GetName("Somewhere")),
           text::reset);
  out.Send("");
  for (const auto& d : attr::FindAllDescription(location)) out.Append(d->GetDescription());
  out.Send("");
  const int before = out.Len();

  auto where = s.where ? s.where : attr::null::Inventory();
  if (where->Crowded()) {
    out.Send(text::green, "You see a crowd here.");
  } else {
    // The players first, then the objects, each in the order of the items;
    // the players are a subsequence of the items, so one walk tells them apart.
    const auto players = where->EnabledPlayers();
    for (const auto& p : players) {
      if (p.thing != s.actor)
        out.Send(text::green, "You see ", p.name->NameView("someone"), " here.");
    }
    auto next = players.begin();
    for (const auto& t : where->Items()) {
      if (next != players.end() && next->thing == t) {
        ++next;
      } else if (t != s.actor) {
        out.Send(text::yellow, "You see ", attr::FindName(t)->NameView("something"), " here.");
      }
    }
  }
  if (out.Len() != before) out.Send("");

  out.Send(text::cyan, attr::FindExits(location)->List());
  s.msg.Observer->SendInfo(attr::FindName(s.actor)->GetName("Someone"), " starts looking around.");
  SendRoomInfo(s.actor, s.where);
  SendRoomPlayers(s.actor, s.where);
  s.ok = true;
}

}  // namespace cmd
