// SAY <words> (or "): speaks to the location; the neighbours hear talking.
// SNEEZE: heard one and two moves away.
#include "attr/find.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "cmd/internal/text.h"
#include "cmd/verbs.h"
#include "text/text.h"

namespace cmd {
namespace {

using rings = std::vector<std::vector<std::shared_ptr<has::Inventory>>>;

// Asks for every location of `ring` not yet locked; true when one was asked for.
bool lockRing(state& s, const std::vector<std::shared_ptr<has::Inventory>>& ring) {
  bool added = false;
  for (const auto& loc : ring) {
    if (!s.CanLock(loc)) {
      s.AddLock(loc);
      added = true;
    }
  }
  return added;
}

bool someoneListening(const state& s) {
  if (!s.where) return false;
  for (const auto& p : s.where->EnabledPlayers()) {
    if (p.thing != s.actor) return true;
  }
  return false;
}

// Comm.Channel.Text to the speaker and to each listener who hears the line.
void sayData(const state& s, std::string_view name, std::string_view said) {
  SendChannelText(*attr::FindPlayer(s.actor), "say", name, "You say: " + std::string(said),
                  has::Drop::never);
  SendChannelTextAround(*s.where, s.actor, "say", name,
                        std::string(name) + " says: " + std::string(said));
}

rings around(const state& s, int moves) {
  if (!s.where) return {};
  return attr::FindExits(s.where->Parent())->Within(moves, s.where);
}

}  // namespace

void say::process(state& s) {
  // What one player types reaches other terminals only as printable text.
  const auto said = text::StripControls(internal::Join(s.input));
  if (said.empty()) {
    s.msg.Actor->SendInfo("What did you want to say?");
    return;
  }
  auto within = around(s, 1);
  bool added = false;
  for (const auto& ring : within) added |= lockRing(s, ring);
  if (added) return;

  s.msg.Others = has::Drop::whenBehind;
  // A person who reacts to words said listens too.
  if (QueueHeard(s, said) || someoneListening(s)) {
    s.msg.Actor->SendGood("You say: ", said);
    const auto name = text::TitleFirst(attr::FindName(s.actor)->GetName("Someone"));
    s.msg.Observer->SendInfo(name, " says: ", said);
    sayData(s, name, said);
  } else {
    s.msg.Actor->SendInfo("Talking to yourself again?");
  }
  if (within.size() > 1) s.msg.Observers.Filter(within[1]).SendInfo("You hear talking nearby.");
  s.ok = true;
}

void sneeze::process(state& s) {
  for (int radius : {1, 2}) {
    for (const auto& ring : around(s, radius)) {
      if (lockRing(s, ring)) return;
    }
  }
  auto within = around(s, 2);
  s.msg.Others = has::Drop::whenBehind;
  s.msg.Actor->SendGood("You sneeze. Aaahhhccchhhooo!");
  s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"), " sneeze.");
  if (within.size() > 1) s.msg.Observers.Filter(within[1]).SendInfo("You hear a loud sneeze.");
  if (within.size() > 2) s.msg.Observers.Filter(within[2]).SendInfo("You hear a sneeze.");
  s.ok = true;
}

void act::process(state& s) {
  if (s.input.empty()) {
    s.msg.Actor->SendInfo("What was it that you wanted to act out?");
    return;
  }
  auto name = text::TitleFirst(attr::FindName(s.actor)->GetName("Something"));
  if (name.size() >= 2 && name.compare(0, 2, "A ") == 0) name.replace(0, 2, "The ");
  const auto line = internal::Join(s.input);
  s.msg.Actor->SendInfo(name, " ", line);
  if (!s.where || !s.where->Crowded()) s.msg.Observer->SendInfo(name, " ", line);
  s.ok = true;
}

}  // namespace cmd
