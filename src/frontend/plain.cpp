#include "frontend/plain.h"

#include "attr/find.h"
#include "config/settings.h"
#include "recordjar/decode.h"
#include "text/unicode.h"

namespace frontend {
namespace {

bool reported(const Frontend::state& f) {
  const auto* t = f.output ? f.output->GetTerminal() : nullptr;
  return t && t->ScreenReader();
}

}  // namespace

bool PlainMode(const Frontend::state& f) {
  if (f.player) return attr::FindPlayer(f.player)->ScreenReader();
  return reported(f) || config::Players.ScreenReader;
}

void TakeScreenReader(Frontend::state& f, const recordjar::Record* account) {
  bool on = config::Players.ScreenReader;
  if (account) {
    const auto it = account->find("SCREENREADER");
    const auto said =
        it == account->end() ? std::string() : text::ToUpper(recordjar::decode::String(it->second));
    if (said == "ON" || said == "OFF") on = said == "ON";
  }
  attr::FindPlayer(f.player)->SetScreenReader(on || reported(f));
}

std::string_view Greeting(const Frontend::state& f) {
  if (PlainMode(f) && !config::Players.PlainGreeting.empty()) return config::Players.PlainGreeting;
  return config::Server.Greeting;
}

}  // namespace frontend
