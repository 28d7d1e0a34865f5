// INVENTORY: lists what the actor carries.
#include "attr/find.h"
#include "cmd/handler.h"

namespace cmd {

void inventory::process(state& s) {
  auto items = attr::FindInventory(s.actor)->Contents();
  if (items.empty()) {
    s.msg.Actor->SendInfo("You are not carrying anything.");
    return;
  }
  s.msg.Actor->Send("You are currently carrying:");
  for (const auto& item : items)
    s.msg.Actor->Send("  ", attr::FindName(item)->GetName("something"));
  s.msg.Observer->SendInfo("You see ", attr::FindName(s.actor)->GetName("Someone"),
                           " check over their gear.");
  s.ok = true;
}

}  // namespace cmd
