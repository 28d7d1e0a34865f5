#include "cmd/internal/answer.h"

#include "attr/exits.h"
#include "attr/find.h"
#include "cmd/internal/handed_on.h"
#include "cmd/junk.h"
#include "text/text.h"

namespace cmd::internal {
namespace {

using Kind = has::Effect::Kind;

bool isDoorEffect(Kind k) {
  return k == Kind::open || k == Kind::close || k == Kind::lock || k == Kind::unlock;
}

// The door answering to `alias` in the actor's location; nullptr when none.
std::shared_ptr<has::Thing> doorHere(const state& s, const std::string& alias) {
  if (!s.where) return nullptr;
  auto t = s.where->Search(alias);
  return t && attr::FindDoor(t)->Found() ? t : nullptr;
}

void workDoor(state& s, Kind kind, const std::shared_ptr<has::Thing>& thing,
              const std::shared_ptr<has::Inventory>& far) {
  auto door = attr::FindDoor(thing);
  const bool wasOpen = door->Opened(), wasLocked = door->Locked();
  switch (kind) {
    case Kind::open:
      door->Open();
      break;
    case Kind::close:
      door->Close();
      break;
    case Kind::lock:
      door->Lock();
      break;
    default:
      door->Unlock();
      break;
  }
  const char* moved = door->Opened() != wasOpen ? (door->Opened() ? " opens." : " closes.")
                      : door->Locked() != wasLocked
                          ? (door->Locked() ? " locks with a click." : " unlocks with a click.")
                          : nullptr;
  if (!moved) return;
  if (far) {
    if (auto* b = s.msg.Observers.Find(far.get())) {
      b->SendInfo(text::TitleFirst(attr::FindName(thing)->GetName("something")), moved);
    }
  }
}

}  // namespace

bool Holds(const has::Response& r, const Answering& a) {
  if (!r.needs.empty() && !attr::FindInventory(a.receiver)->Search(r.needs)) return false;
  const auto state = attr::FindStates(a.owner)->Current();
  if (!r.inState.empty() && state != r.inState) return false;
  if (!r.notInState.empty() && state == r.notInState) return false;
  return true;
}

bool LockEffects(state& s, const has::Response& r, const Answering& a, Doors& doors) {
  const auto asked = s.locks.size();
  for (std::size_t i = 0; i < r.effects.size(); ++i) {
    const auto& e = r.effects[i];
    if (e.kind == Kind::gone && a.used && !attr::FindNarrative(a.used)->Found()) {
      lockOrigins(s, a.used);
    } else if (isDoorEffect(e.kind)) {
      doors.door[i] = doorHere(s, e.arg);
      if (doors.door[i]) {
        doors.far[i] = attr::FindExits(s.where->Parent())
                           ->LeadsTo(attr::FindDoor(doors.door[i])->GetDirection());
        if (!s.CanLock(doors.far[i])) s.AddLock(doors.far[i]);
      }
    } else if (e.kind == Kind::go && s.where) {
      if (auto d = attr::NormalizeDirection(e.arg)) {
        const auto to = attr::FindExits(s.where->Parent())->LeadsTo(*d);
        if (!s.CanLock(to)) s.AddLock(to);
      }
    }
  }
  return s.locks.size() != asked;
}

void ApplyEffects(state& s, const has::Response& r, const Answering& a, const Doors& doors) {
  const has::Effect* go = nullptr;
  for (std::size_t i = 0; i < r.effects.size(); ++i) {
    const auto& e = r.effects[i];
    switch (e.kind) {
      case Kind::gone:
        if (a.used && !attr::FindNarrative(a.used)->Found()) dispose(a.used);
        break;
      case Kind::give:
        if (auto proto = e.proto.lock()) {
          auto copy = proto->Copy();
          auto into = attr::FindInventory(a.receiver);
          into->Add(copy);
          into->Enable(copy);
          // Saved with the receiver at once, as a thing handed on between
          // players is; a failed save leaves it carried, to be saved later.
          SaveHandedOn(s, copy, a.receiver == s.actor ? nullptr : a.receiver);
          if (a.receiver != s.actor) {  // a reaction: the whole room sees the reward
            s.msg.Observer->SendInfo(text::TitleFirst(attr::FindName(a.owner)->GetName("Someone")),
                                     " gives ", attr::FindName(copy)->GetName("something"), " to ",
                                     attr::FindName(a.receiver)->GetName("someone"), ".");
          }
        }
        break;
      case Kind::become:
        attr::FindStates(a.owner)->Become(e.arg);
        break;
      case Kind::go:
        go = &e;
        break;
      default:
        if (doors.door[i]) workDoor(s, e.kind, doors.door[i], doors.far[i]);
        break;
    }
  }
  if (go) s.scriptAll({"GO", go->arg});
}

}  // namespace cmd::internal
