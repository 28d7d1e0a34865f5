// LOOK <thing>, LOOK AT (IN, ON, THROUGH) <thing>: as EXAMINE.
// LOOK <direction>: the door that way, else where the exit leads.
// LOOK: the actor's location: its name, its descriptions, who and what is
// here (or a crowd), and its exits; for a screen reader its name, its exits
// one a line, who and what is here, then its descriptions.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "attr/exits.h"
#include "attr/find.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "message/buffer.h"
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

// One line for each enabled item, as Send makes them: the players first,
// then the objects, each in the order of the items.
std::shared_ptr<const has::ContentsText> makeHere(const has::Inventory& where) {
  auto here = std::make_shared<has::ContentsText>();
  const auto line = [&](std::string_view colour, const std::shared_ptr<has::Thing>& t,
                        std::string_view name) {
    here->text.append("\n").append(colour).append("You see ").append(name).append(" here.");
    here->who.push_back(t.get());
    here->ends.push_back(here->text.size());
  };
  // The players are a subsequence of the items, so one walk tells them apart.
  const auto players = where.EnabledPlayers();
  for (const auto& p : players) line(text::green, p.thing, p.name->GetName("someone"));
  auto next = players.begin();
  for (const auto& t : where.Items()) {
    if (next != players.end() && next->thing == t) {
      ++next;
    } else {
      line(text::yellow, t, attr::FindName(t)->GetName("something"));
    }
  }
  return here;
}

// Who and what is here (or a crowd), one line each; the actor is left out.
// The lines are made once for each change of the location and kept with it.
void sendHere(state& s, message::Buffer& out) {
  auto where = s.where ? s.where : attr::null::Inventory();
  if (where->Crowded()) {
    out.Send(text::green, "You see a crowd here.");
    return;
  }
  auto here = where->KeptText();
  if (!here) {
    here = makeHere(*where);
    where->KeepText(here);
  }
  const std::string_view all = here->text;
  const auto n = static_cast<int>(here->who.size());
  const auto self = std::find(here->who.begin(), here->who.end(), s.actor.get());
  if (self == here->who.end()) {
    out.SendMade(all, n);
    return;
  }
  const auto i = static_cast<std::size_t>(self - here->who.begin());
  const std::size_t from = i == 0 ? 0 : here->ends[i - 1];
  out.SendMade(all.substr(0, from), static_cast<int>(i));
  out.SendMade(all.substr(here->ends[i]), n - 1 - static_cast<int>(i));
}

// The exits for a screen reader: a list of two or more one a line.
void sendExitsPlain(const std::shared_ptr<has::Thing>& location, message::Buffer& out) {
  const auto exits = attr::FindExits(location);
  std::vector<std::string> ways;
  for (has::Direction d = 0; d < attr::exitCount; ++d) {
    if (exits->LeadsTo(d)) ways.push_back(exits->ToName(d));
  }
  if (ways.size() < 2) {
    out.Send(exits->List());
    return;
  }
  out.Send("Exits:");
  for (const auto& w : ways) out.Send(w);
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
  if (attr::FindPlayer(s.actor)->ScreenReader()) {
    // Where the way on is told first, the description last: a listener
    // hears first what is said in every room.
    sendExitsPlain(location, out);
    sendHere(s, out);
    out.Send("");
    for (const auto& d : attr::FindAllDescription(location)) out.Append(d->GetDescription());
  } else {
    out.Send("");
    for (const auto& d : attr::FindAllDescription(location)) out.Append(d->GetDescription());
    out.Send("");
    const int before = out.Len();
    sendHere(s, out);
    if (out.Len() != before) out.Send("");
    out.Send(text::cyan, attr::FindExits(location)->List());
  }
  s.msg.Observer->SendInfo(attr::FindName(s.actor)->GetName("Someone"), " starts looking around.");
  SendRoomInfo(s.actor, s.where);
  SendRoomPlayers(s.actor, s.where);
  s.ok = true;
}

}  // namespace cmd
