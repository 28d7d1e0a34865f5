// LOCK <door>, UNLOCK <door>: works a door's lock with its key carried; a
// door issuing the command itself (its reset) needs no key, and LOCK then
// closes it first. KNOCK [ON] <door>: heard on the door's other side.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "text/text.h"

namespace cmd {
namespace {

// The door named by the command's first name here, and the location its
// exit leads to (asked for when not locked yet); nullptr when the actor was
// told why not or the far side was asked for.
std::shared_ptr<has::Thing> doorNamed(state& s, const char* verb, const char* alone,
                                      std::shared_ptr<has::Inventory>& far, std::string& name) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo(alone);
    return nullptr;
  }
  const auto named = s.Name(0);
  auto what = internal::FindNamed(s, named, internal::Places::here, verb);
  if (!what) return nullptr;
  name = attr::FindName(what)->GetName(internal::Join(named));
  auto door = attr::FindDoor(what);
  if (!door->Found() || (std::string_view(verb) != "knock on" && door->Key().empty())) {
    s.msg.Actor->SendBad("You cannot ", verb, " ", name, ".");
    return nullptr;
  }
  far = attr::FindExits(s.where->Parent())->LeadsTo(door->GetDirection());
  if (!s.CanLock(far)) {
    s.AddLock(far);
    return nullptr;
  }
  return what;
}

message::Buffer& farBuffer(state& s, const std::shared_ptr<has::Inventory>& far) {
  auto* b = far ? s.msg.Observers.Find(far.get()) : nullptr;
  return b ? *b : message::Buffer::Absent();
}

void work(state& s, bool locking) {
  std::shared_ptr<has::Inventory> far;
  std::string name;
  const char* verb = locking ? "lock" : "unlock";
  auto what = doorNamed(
      s, verb, locking ? "What did you want to lock?" : "What did you want to unlock?", far, name);
  if (!what) return;
  auto door = attr::FindDoor(what);
  const auto title = text::TitleFirst(name);
  if (door->Locked() == locking) {
    s.msg.Actor->SendInfo(title, locking ? " is already locked." : " is not locked.");
    return;
  }
  auto& there = farBuffer(s, far);
  if (what == s.actor) {  // its reset
    const char* moved = !locking         ? " unlocks with a click."
                        : door->Opened() ? " swings shut and locks."
                                         : " locks with a click.";
    locking ? door->Lock() : door->Unlock();
    there.SendInfo(title, moved);
    s.msg.Observer->SendInfo(title, moved);
    s.ok = true;
    return;
  }
  if (door->Opened()) {
    s.msg.Actor->SendInfo("You must close ", name, " first.");
    return;
  }
  if (!attr::FindInventory(s.actor)->Search(door->Key())) {
    s.msg.Actor->SendBad("You have no key that fits ", name, ".");
    return;
  }
  locking ? door->Lock() : door->Unlock();
  s.msg.Actor->SendGood("You ", verb, " ", name, ".");
  s.msg.Observer->SendInfo(text::TitleFirst(attr::FindName(s.actor)->GetName("Someone")), " ", verb,
                           "s ", name, ".");
  there.SendInfo(title, locking ? " locks with a click." : " unlocks with a click.");
  s.ok = true;
}

}  // namespace

void lock::process(state& s) { work(s, true); }
void unlock::process(state& s) { work(s, false); }

void knock::process(state& s) {
  std::shared_ptr<has::Inventory> far;
  std::string name;
  auto what = doorNamed(s, "knock on", "What did you want to knock on?", far, name);
  if (!what) return;
  s.msg.Actor->SendGood("You knock on ", name, ".");
  s.msg.Observer->SendInfo(text::TitleFirst(attr::FindName(s.actor)->GetName("Someone")),
                           " knocks on ", name, ".");
  farBuffer(s, far).SendInfo("Someone knocks on ", name, " from the other side.");
  s.ok = true;
}

}  // namespace cmd
