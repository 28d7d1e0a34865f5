// How many Things a copy makes, counted over containment without copying.
#include <limits>
#include <vector>

#include "attr/find.h"
#include "zones/internal.h"

namespace zones {
namespace {

constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

std::uint64_t add(std::uint64_t a, std::uint64_t b) { return a > most - b ? most : a + b; }

}  // namespace

std::uint64_t Sizes::Of(const std::shared_ptr<has::Thing>& thing) {
  if (const auto k = known.find(thing.get()); k != known.end()) return k->second;
  // Depth first with an explicit stack: a Thing is finished once all it
  // holds is. `open` marks a Thing on the stack; reaching it again means it
  // holds itself, and its copy would never end.
  constexpr std::uint64_t open = 0;
  struct frame {
    const has::Thing* thing;
    std::vector<std::shared_ptr<has::Thing>> inside;
    std::size_t next = 0;
    std::uint64_t size = 1;  // the Thing and its children finished so far
  };
  std::vector<frame> stack;
  const auto enter = [&](const std::shared_ptr<has::Thing>& t) {
    const auto inv = attr::FindInventory(t);
    frame f{t.get(), {}, 0, 1};
    if (inv->Found()) {
      for (const auto& list : {inv->Narratives(), inv->Contents(), inv->Disabled()})
        f.inside.insert(f.inside.end(), list.begin(), list.end());
    }
    known[t.get()] = open;
    stack.push_back(std::move(f));
  };
  enter(thing);
  while (!stack.empty()) {
    auto& top = stack.back();
    if (top.next == top.inside.size()) {
      const std::uint64_t size = top.size;
      known[top.thing] = size;
      stack.pop_back();
      if (!stack.empty()) stack.back().size = add(stack.back().size, size);
      continue;
    }
    const auto child = top.inside[top.next++];
    if (const auto k = known.find(child.get()); k != known.end()) {
      top.size = add(top.size, k->second == open ? most : k->second);
    } else {
      enter(child);
    }
  }
  return known[thing.get()];
}

}  // namespace zones
