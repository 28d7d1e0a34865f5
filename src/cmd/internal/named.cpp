#include "cmd/internal/named.h"

#include "attr/find.h"

namespace cmd::internal {

std::shared_ptr<has::Thing> Lookup(const state& s, const std::vector<std::string>& name,
                                   Places places) {
  auto here = [&]() -> std::shared_ptr<has::Thing> {
    return s.where ? s.where->SearchName(name) : nullptr;
  };
  auto carried = [&] { return attr::FindInventory(s.actor)->SearchName(name); };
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
