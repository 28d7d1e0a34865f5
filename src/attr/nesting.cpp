#include "attr/nesting.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "attr/find.h"
#include "config/settings.h"

namespace attr {

std::size_t MaxDepth() {
  return static_cast<std::size_t>(std::max<std::int64_t>(config::Inventory.MaxDepth, 1));
}

std::size_t Level(const std::shared_ptr<has::Inventory>& inv) {
  const std::size_t cap = MaxDepth() + 1;
  std::size_t level = 1;
  for (auto t = inv->Parent(); t && level < cap && !FindPlayer(t)->Found();) {
    const auto where = FindLocate(t)->Where();
    if (!where || !where->Found()) break;
    ++level;
    t = where->Parent();
  }
  return level;
}

std::size_t Height(const std::shared_ptr<has::Thing>& thing, std::size_t limit) {
  // Most Things hold no inventory at all: their height needs no walk (nor
  // the walk's allocations, once for every copy a zone places).
  if (!FindInventory(thing)->Found()) return 0;
  struct frame {
    std::shared_ptr<has::Thing> thing;
    std::vector<std::shared_ptr<has::Thing>> inside;
    std::size_t next = 0;
    std::size_t height = 0;  // of the children finished so far, plus one
  };
  constexpr std::size_t open = static_cast<std::size_t>(-1);
  std::unordered_map<const has::Thing*, std::size_t> heights;  // finished, or `open`
  std::vector<frame> stack;
  auto enter = [&](const std::shared_ptr<has::Thing>& t) {
    const auto inv = FindInventory(t);
    frame f{t, inv->Contents(), 0, 0};
    auto narratives = inv->Narratives(), disabled = inv->Disabled();
    f.inside.insert(f.inside.end(), narratives.begin(), narratives.end());
    f.inside.insert(f.inside.end(), disabled.begin(), disabled.end());
    heights[t.get()] = open;
    stack.push_back(std::move(f));
  };
  enter(thing);
  while (!stack.empty()) {
    auto& top = stack.back();
    if (top.next == top.inside.size()) {
      const std::size_t h = top.height;
      heights[top.thing.get()] = h;
      stack.pop_back();
      if (!stack.empty()) stack.back().height = std::max(stack.back().height, h + 1);
      continue;
    }
    const auto child = top.inside[top.next++];
    if (const auto known = heights.find(child.get()); known != heights.end()) {
      if (known->second == open) return limit + 1;  // it holds itself
      top.height = std::max(top.height, known->second + 1);
    } else if (stack.size() > limit) {
      return limit + 1;
    } else {
      enter(child);
    }
  }
  return std::min(heights[thing.get()], limit + 1);
}

bool Fits(const std::shared_ptr<has::Thing>& thing, const std::shared_ptr<has::Inventory>& inv,
          std::size_t above) {
  return FitsAt(thing, Level(inv) + above);
}

bool FitsAt(const std::shared_ptr<has::Thing>& thing, std::size_t level) {
  const std::size_t max = MaxDepth();
  return level <= max && Height(thing, max - level) <= max - level;
}

}  // namespace attr
