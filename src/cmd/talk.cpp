// TELL <player> <text> (or WHISPER): to one player anywhere in the world, at
// most Chat.TellRate a minute from one player.
// EMOTE <text> (or :): acts out a line to the location.
#include <chrono>
#include <string>

#include "attr/find.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "cmd/internal/text.h"
#include "config/settings.h"
#include "stats/players.h"
#include "text/text.h"
#include "text/unicode.h"

namespace cmd {

void tell::process(state& s) {
  if (s.input.empty()) {
    s.msg.Actor->SendInfo("Who did you want to tell, and what?");
    return;
  }
  const auto& called = s.input.front();
  auto listener = stats::Named(called);
  if (!listener) {
    s.msg.Actor->SendBad("There is no one called '", text::StripControls(called),
                         "' in the world.");
    return;
  }
  const auto name = attr::FindName(listener)->GetName("Someone");
  if (listener == s.actor) {
    s.msg.Actor->SendInfo("Talking to yourself again?");
    return;
  }
  // What one player types reaches other terminals only as printable text.
  const auto said = text::StripControls(
      internal::Join(std::vector<std::string>(s.input.begin() + 1, s.input.end())));
  if (said.empty()) {
    s.msg.Actor->SendInfo("What did you want to tell ", name, "?");
    return;
  }
  // The listener's writer is guarded by the lock of the place they stand in.
  auto there = attr::FindLocate(listener)->Where();
  if (!s.CanLock(there)) {
    s.AddLock(there);
    return;
  }
  const auto rate = config::Chat.TellRate;
  if (!attr::FindPlayer(s.actor)->TakeTell(rate, std::chrono::steady_clock::now())) {
    s.msg.Actor->SendBad("Slow down: you can send ", std::to_string(rate), " TELLs a minute.");
    return;
  }
  s.participant = listener;
  s.msg.Others = has::Drop::whenBehind;
  const auto teller = text::TitleFirst(attr::FindName(s.actor)->GetName("Someone"));
  s.msg.Actor->SendGood("You tell ", name, ": ", said);
  s.msg.Participant->SendInfo(teller, " tells you: ", said);
  SendChannelText(*attr::FindPlayer(s.actor), "tell", teller, "You tell " + name + ": " + said,
                  has::Drop::never);
  SendChannelText(*attr::FindPlayer(listener), "tell", teller, teller + " tells you: " + said,
                  has::Drop::whenBehind);
  s.ok = true;
}

void emote::process(state& s) {
  const auto acted = text::StripControls(internal::Join(s.input));
  if (acted.empty()) {
    s.msg.Actor->SendInfo("What did you want to do?");
    return;
  }
  const auto name = text::TitleFirst(attr::FindName(s.actor)->GetName("Someone"));
  s.msg.Others = has::Drop::whenBehind;
  s.msg.Actor->SendInfo(name, " ", acted);
  if (!s.where || !s.where->Crowded()) s.msg.Observer->SendInfo(name, " ", acted);
  const auto line = name + " " + acted;
  SendChannelText(*attr::FindPlayer(s.actor), "emote", name, line, has::Drop::never);
  if (s.where) SendChannelTextAround(*s.where, s.actor, "emote", name, line);
  s.ok = true;
}

}  // namespace cmd
