// A map from location to the buffer of its observers, compared by identity.
// It does not own the buffers (Msg does); Silent and Filter hand out maps
// over the same buffers. Used by one thread at a time.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "has/inventory.h"
#include "message/buffer.h"

namespace message {

class Buffers {
 public:
  // The buffer for `where`, or nullptr.
  Buffer* Find(const has::Inventory* where) const;
  void Enter(const has::Inventory* where, Buffer* b) { entries.emplace_back(where, b); }
  bool Empty() const { return entries.empty(); }
  std::size_t Size() const { return entries.size(); }
  void Clear() { entries.clear(); }

  template <typename... P>
  void SendInfo(const P&... pieces) {
    for (auto& [where, b] : entries) b->SendInfo(pieces...);
  }

  // Sets every buffer's silent mode; answers the entries that were silent
  // before and those that were not, so the two can be restored.
  std::pair<Buffers, Buffers> Silent(bool value);
  // The entries for the locations of `limit` that have one, in `limit`'s order.
  Buffers Filter(std::span<const std::shared_ptr<has::Inventory>> limit) const;

  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }

 private:
  std::vector<std::pair<const has::Inventory*, Buffer*>> entries;
};

}  // namespace message
