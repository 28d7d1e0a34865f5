// The commands timed behaviours run: $ACTION <command line>, $RESET and
// $CLEANUP <uid>. Only the server issues them.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/text.h"

namespace cmd {

void action::process(state& s) {
  const auto asked = s.locks.size();
  const auto line = internal::Join(s.input);
  s.scriptAll({line});
  if (s.locks.size() != asked) return;
  attr::FindAction(s.actor)->DoAction();
  s.ok = true;
}

void reset::process(state& s) {
  auto origin = attr::FindLocate(s.actor)->Origin();
  if (!s.CanLock(origin)) {
    s.AddLock(origin);
    return;
  }
  if (!origin) return;
  attr::FindStates(s.actor)->Become("");  // back in its first state
  auto onReset = attr::FindOnReset(s.actor);
  const auto text = onReset->ResetText();
  auto owner = origin->Parent();
  const bool toLocation = attr::FindExits(owner)->Found();
  if ((!toLocation && !onReset->Found()) || (onReset->Found() && text.empty())) {
    origin->Enable(s.actor);
    s.ok = true;
    return;
  }

  // The location to tell: walk out from a container origin to the location
  // holding it. A container in no inventory at all has no one to tell: the
  // Thing then comes back quietly.
  auto told = origin;
  while (told && !attr::FindExits(told->Parent())->Found()) {
    told = attr::FindLocate(told->Parent())->Where();
  }
  if (!told) {
    origin->Enable(s.actor);
    s.ok = true;
    return;
  }
  if (!s.CanLock(told)) {
    s.AddLock(told);
    return;
  }
  if (told->Players() && !told->Crowded()) {
    if (auto* b = s.msg.Observers.Find(told.get())) {
      if (onReset->Found()) {
        b->SendInfo(text);
      } else {
        b->SendInfo("You notice ", attr::FindName(s.actor)->GetName("something"),
                    " that you didn't see before.");
      }
    }
  }
  attr::FindReset(s.actor)->Abort();
  origin->Enable(s.actor);
  attr::FindAction(s.actor)->DoAction();
  s.ok = true;
}

void cleanup::process(state& s) {
  if (s.words.empty() || !s.where) return;
  const auto& uid = s.words[0];
  auto what = s.where->Search(uid);
  if (!what) return;
  auto onCleanup = attr::FindOnCleanup(what);
  const auto text = onCleanup->CleanupText();
  if ((onCleanup->Found() && text.empty()) || !s.where->Players() || s.where->Crowded()) {
    s.scriptNone({"JUNK", uid});
    return;
  }
  const auto message = onCleanup->Found() ? text
                                          : "You are sure you noticed " +
                                                attr::FindName(what)->GetName("something") +
                                                " here, but you can't see it now.";
  const auto asked = s.locks.size();
  s.scriptNone({"JUNK", uid});
  if (s.locks.size() != asked || !s.ok) return;
  if (s.actor->UID() != what->UID()) s.msg.Actor->SendInfo(message);
  s.msg.Observer->SendInfo(message);
  s.ok = true;
}

}  // namespace cmd
