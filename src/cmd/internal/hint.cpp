#include "cmd/internal/hint.h"

#include "attr/find.h"
#include "cmd/internal/text.h"
#include "config/settings.h"
#include "text/text.h"

namespace cmd::internal {
namespace {

// Tells where the first Thing answering to `name` inside a container among
// `things` lies; false when none holds one.
bool hinted(state& s, const std::vector<std::shared_ptr<has::Thing>>& things,
            const std::vector<std::string>& name) {
  for (const auto& container : things) {
    if (attr::FindPlayer(container)->Found() || attr::FindDoor(container)->Closed()) continue;
    auto what = attr::FindInventory(container)->SearchName(name);
    if (!what) continue;
    s.msg.Actor->SendInfo(text::TitleFirst(Definite(attr::FindName(what)->GetName(Join(name)))),
                          " is in ", Definite(attr::FindName(container)->GetName("something")),
                          ".");
    return true;
  }
  return false;
}

}  // namespace

void HintWhere(state& s, const std::vector<std::string>& name) {
  if (!config::Commands.Hints || name.empty()) return;
  if (s.where) {
    if (hinted(s, s.where->Narratives(), name) || hinted(s, s.where->Contents(), name)) return;
  }
  hinted(s, attr::FindInventory(s.actor)->Contents(), name);
}

}  // namespace cmd::internal
