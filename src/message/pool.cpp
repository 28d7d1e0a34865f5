#include "message/pool.h"

#include <vector>

#include "locks/mutex.h"
#include "logging/log.h"

namespace message {
namespace {

struct Pool {
  locks::Mutex mu;
  std::size_t capacity GUARDED_BY(mu) = 0;
  std::vector<std::unique_ptr<Buffer>> spare GUARDED_BY(mu);
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void InitPool(std::int64_t maxPlayers, unsigned cores) {
  auto& p = pool();
  std::size_t capacity =
      maxPlayers > 0 ? static_cast<std::size_t>(maxPlayers / 128) * 4 * cores : 0;
  {
    locks::MutexLock lock(p.mu);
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
  if (p.mu.try_lock()) {
    locks::MutexLock lock(p.mu, std::adopt_lock);
    if (!p.spare.empty()) {
      b = std::move(p.spare.back());
      p.spare.pop_back();
    }
  }
  if (!b) return std::make_unique<Buffer>();
  b->Clear();
  return b;
}

void ReleaseBuffer(std::unique_ptr<Buffer> b) {
  if (!b) return;
  auto& p = pool();
  if (p.mu.try_lock()) {
    locks::MutexLock lock(p.mu, std::adopt_lock);
    if (p.spare.size() < p.capacity) p.spare.push_back(std::move(b));
  }
}

std::size_t PoolCapacity() {
  auto& p = pool();
  locks::MutexLock lock(p.mu);
  return p.capacity;
}

std::size_t PoolSize() {
  auto& p = pool();
  locks::MutexLock lock(p.mu);
  return p.spare.size();
}

}  // namespace message
