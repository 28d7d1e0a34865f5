#include "attr/internal/live.h"

#include <array>
#include <mutex>
#include <unordered_map>

namespace attr::internal {
namespace {

struct Shard {
  std::mutex mu;
  std::unordered_map<std::uintptr_t, std::weak_ptr<has::Thing>> things;  // GUARDED_BY(mu)
};

constexpr std::size_t shardCount = 16;

Shard& shardOf(std::uintptr_t address) {
  static std::array<Shard, shardCount> shards;
  // Allocations are at least 16-byte aligned: skip the always-zero bits.
  return shards[(address >> 4) % shardCount];
}

}  // namespace

void RegisterLive(const std::shared_ptr<has::Thing>& thing) {
  const auto address = reinterpret_cast<std::uintptr_t>(thing.get());
  auto& s = shardOf(address);
  std::lock_guard lock(s.mu);
  s.things.insert_or_assign(address, thing);
}

void UnregisterLive(const has::Thing* thing) {
  const auto address = reinterpret_cast<std::uintptr_t>(thing);
  auto& s = shardOf(address);
  std::lock_guard lock(s.mu);
  s.things.erase(address);
}

std::shared_ptr<has::Thing> LookupLive(std::uintptr_t address) {
  auto& s = shardOf(address);
  std::lock_guard lock(s.mu);
  auto it = s.things.find(address);
  return it == s.things.end() ? nullptr : it->second.lock();
}

}  // namespace attr::internal
