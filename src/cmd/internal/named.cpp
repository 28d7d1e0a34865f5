#include "cmd/internal/named.h"

#include "attr/find.h"
#include "config/settings.h"

namespace cmd::internal {

std::shared_ptr<has::Thing> Lookup(const state& s, const std::vector<std::string>& name,
                                   Places places) {
  // ME and SELF: the actor, who stands here and carries no one.
  const bool self =
      config::Naming.Self && name.size() == 1 && (name[0] == "ME" || name[0] == "SELF");
  auto here = [&]() -> std::shared_ptr<has::Thing> {
    if (!s.where) return nullptr;
    return self ? s.actor : s.where->SearchName(name);
  };
  auto carried = [&]() -> std::shared_ptr<has::Thing> {
    return self ? nullptr : attr::FindInventory(s.actor)->SearchName(name);
  };
  switch (places) {
    case Places::here:
      return here();
    case Places::carried:
      return carried();
    case Places::hereThenCarried:
      if (auto what = here()) return what;
      return carried();
    case Places::carriedThenHere:
      if (auto what = carried()) return what;
      return here();
  }
  return nullptr;
}

}  // namespace cmd::internal
