#include "message/buffers.h"

namespace message {

Buffer* Buffers::Find(const has::Inventory* where) const {
  for (auto& [w, b] : entries) {
    if (w == where) return b;
  }
  return nullptr;
}

std::pair<Buffers, Buffers> Buffers::Silent(bool value) {
  Buffers wasSilent, wasAudible;
  for (auto& [w, b] : entries) (b->Silent(value) ? wasSilent : wasAudible).Enter(w, b);
  return {std::move(wasSilent), std::move(wasAudible)};
}

Buffers Buffers::Filter(std::span<const std::shared_ptr<has::Inventory>> limit) const {
  Buffers out;
  for (const auto& where : limit) {
    if (Buffer* b = Find(where.get())) out.Enter(where.get(), b);
  }
  return out;
}

}  // namespace message
