// READ <thing>: shows the writing on a thing in the location or carried.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/text.h"

namespace cmd {

void read::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("Did you want to read something specific?");
    return;
  }
  const auto named = s.Name(0);
  const auto word = internal::Join(named);
  auto what = s.where ? s.where->SearchName(named) : nullptr;
  if (!what) what = attr::FindInventory(s.actor)->SearchName(named);
  if (!what) {
    s.msg.Actor->SendBad("You see no '", word, "' to read.");
    return;
  }
  const auto name = attr::FindName(what)->GetName("something");
  const auto writing = attr::FindWriting(what)->GetWriting();
  if (writing.empty()) {
    s.msg.Actor->SendBad("You see no writing on ", name, " to read.");
    return;
  }
  s.msg.Actor->Send("You read ", name, ". ", writing);
  s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"), " read ", name, ".");
  s.ok = true;
}

}  // namespace cmd
