#include "message/pool.h"

#include <mutex>
#include <vector>

#include "logging/log.h"

namespace message {
namespace {

struct Pool {
  std::mutex mu;
  std::size_t capacity = 0;                    // GUARDED_BY(mu)
  std::vector<std::unique_ptr<Buffer>> spare;  // GUARDED_BY(mu)
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void InitPool(std::int64_t maxPlayers, unsigned cores) {
  auto& p = pool();
  std::size_t capacity = maxPlayers > 0 ? static_cast<std::size_t>(maxPlayers / 128) * 4 * cores : 0;
  {
    std::lock_guard lock(p.mu);
    p.capacity = capacity;
    p.spare.clear();
    p.spare.reserve(capacity);
  }
  LOG("Allocated pool for {} buffers", capacity);
}

// The pool's lock is only ever tried: a busy pool is treated as empty (on
// acquire) or full (on release), so neither operation waits.
std::unique_ptr<Buffer> AcquireBuffer() {
  auto& p = pool();
  std::unique_ptr<Buffer> b;
  if (std::unique_lock lock(p.mu, std::try_to_lock); lock && !p.spare.empty()) {
    b = std::move(p.spare.back());
    p.spare.pop_back();
  }
  if (!b) return std::make_unique<Buffer>();
  b->Clear();
  return b;
}

void ReleaseBuffer(std::unique_ptr<Buffer> b) {
  if (!b) return;
  auto& p = pool();
  if (std::unique_lock lock(p.mu, std::try_to_lock); lock && p.spare.size() < p.capacity) {
    p.spare.push_back(std::move(b));
  }
}

std::size_t PoolCapacity() {
  std::lock_guard lock(pool().mu);
  return pool().capacity;
}

std::size_t PoolSize() {
  std::lock_guard lock(pool().mu);
  return pool().spare.size();
}

}  // namespace message
