// N, NE, ... UP, DOWN: moves the actor through an exit of its location,
// unless a narrative vetoes the word or there is no exit that way.
// GO <direction>: the same with the direction as its first word.
#include <utility>

#include "attr/find.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"

namespace cmd {

void move::process(state& s) {
  auto location = s.where ? s.where->Parent() : nullptr;
  auto exits = attr::FindExits(location);
  if (!exits->Found()) {
    s.msg.Actor->SendInfo("You can't see anywhere to go from here.");
    return;
  }
  auto direction = exits->NormalizeDirection(s.cmd);
  if (!direction) {
    s.msg.Actor->SendBad("You wanted to go which way!?");
    return;
  }
  for (const auto& n : s.where->Narratives()) {
    if (auto veto = attr::FindVetoes(n)->Check({s.cmd})) {
      s.msg.Actor->SendBad(veto->Message());
      return;
    }
  }
  const auto name = exits->ToName(*direction);
  auto to = exits->LeadsTo(*direction);
  if (!to) {
    s.msg.Actor->SendBad("You can't go ", name, " from here!");
    SendWrongDir(s.actor, *direction);
    return;
  }
  if (!s.CanLock(to)) {
    s.AddLock(to);
    return;
  }

  // Told before the move, while each place is as crowded as its observers'
  // text takes it to be.
  SendPlayerLeaves(*s.where, s.actor);
  SendPlayerArrives(*to, s.actor);
  s.where->Move(s.actor, to);
  auto from = s.where;
  s.where = to;
  s.msg.Point(to.get());

  const auto who = attr::FindName(s.actor)->GetName("someone");
  if (auto* left = s.msg.Observers.Find(from.get()))
    left->SendInfo("You see ", who, " go ", name, ".");
  s.msg.Observer->SendInfo("You see ", who, " enter.");
  s.scriptActor({"LOOK"});
}

void go::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("Which way did you want to go?");
    return;
  }
  // The direction stands in for the command word (vetoes check it as
  // typed); GO stays the word the command reports.
  auto word = std::exchange(s.cmd, s.words.front());
  move::process(s);
  s.cmd = std::move(word);
}

}  // namespace cmd
