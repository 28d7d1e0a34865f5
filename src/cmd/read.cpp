// READ <thing>: shows the writing on a thing in the location or carried.
#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"

namespace cmd {

void read::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("Did you want to read something specific?");
    return;
  }
  auto what = internal::FindNamed(s, s.Name(0), internal::Places::hereThenCarried, "read");
  if (!what) return;
  const auto name = attr::FindName(what)->GetName("something");
  const auto writing = attr::FindWriting(what)->GetWriting();
  if (writing.empty()) {
    s.msg.Actor->SendBad("You see no writing on ", name, " to read.");
    return;
  }
  s.msg.Actor->Send("You read ", name, ". ", writing);
  s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"), " read ", name,
                           ".");
  s.ok = true;
}

}  // namespace cmd
