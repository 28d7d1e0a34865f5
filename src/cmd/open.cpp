// OPEN <door>, CLOSE <door>: works a door from either side, locking the far
// side first; a door issuing the command itself (its own timer) tells both
// sides it moved.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "cmd/internal/text.h"
#include "text/text.h"

namespace cmd {
namespace {

struct doorWords {
  const char* verb;      // "open"
  const char* already;   // " is already open."
  const char* moves;     // " opens."
  const char* you;       // "You open "
  const char* actorDid;  // " opens "
  bool (has::Door::*done)() const;
  void (has::Door::*change)();
};

constexpr doorWords opening{"open",    " is already open.", " opens.",       "You open ",
                            " opens ", &has::Door::Opened,  &has::Door::Open};
constexpr doorWords closing{"close",    " is already closed.", " closes.",       "You close ",
                            " closes ", &has::Door::Closed,    &has::Door::Close};

void work(state& s, const doorWords& w) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("What did you want to ", w.verb, "?");
    return;
  }
  const auto named = s.Name(0);
  const auto word = internal::Join(named);
  auto what = internal::FindNamed(s, named, internal::Places::here, w.verb);
  if (!what) return;
  const auto name = attr::FindName(what)->GetName(word);
  auto door = attr::FindDoor(what);
  if (!door->Found()) {
    s.msg.Actor->SendBad("You cannot ", w.verb, " ", name, ".");
    return;
  }
  if (((*door).*w.done)()) {
    s.msg.Actor->SendInfo(text::TitleFirst(name), w.already);
    return;
  }
  // A locked door opens only for itself: its reset unlocks it first.
  if (door->Locked() && what != s.actor) {
    s.msg.Actor->SendBad(text::TitleFirst(name), " is locked.");
    return;
  }
  auto farSide = attr::FindExits(s.where->Parent())->LeadsTo(door->GetDirection());
  if (!s.CanLock(farSide)) {
    s.AddLock(farSide);
    return;
  }

  ((*door).*w.change)();
  auto* far = farSide ? s.msg.Observers.Find(farSide.get()) : nullptr;
  auto& there = far ? *far : message::Buffer::Absent();
  if (what == s.actor) {
    there.SendInfo(text::TitleFirst(name), w.moves);
    s.msg.Observer->SendInfo(text::TitleFirst(name), w.moves);
  } else {
    s.msg.Actor->SendGood(w.you, name, ".");
    s.msg.Observer->SendInfo(attr::FindName(s.actor)->GetName("Someone"), w.actorDid, name, ".");
    there.SendInfo(text::TitleFirst(name), w.moves);
  }
  s.ok = true;
}

}  // namespace

void open::process(state& s) { work(s, opening); }
void close::process(state& s) { work(s, closing); }

}  // namespace cmd
