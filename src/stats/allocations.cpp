#include "stats/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace stats {
namespace {

// The counts are sharded by thread so that allocating threads do not fight
// over one cache line: each thread adds to its own shard (threads beyond
// the shard count share), and the totals are the sums over all shards.
constexpr unsigned shards = 64;

struct alignas(64) Shard {
  std::atomic<std::int64_t> live{0};
  std::atomic<std::uint64_t> total{0};
};

Shard counts[shards];
std::atomic<unsigned> nextShard{0};
constinit thread_local Shard* mine = nullptr;

Shard& shard() {
  if (!mine) mine = &counts[nextShard.fetch_add(1, std::memory_order_relaxed) % shards];
  return *mine;
}

void counted() {
  auto& s = shard();
  s.live.fetch_add(1, std::memory_order_relaxed);
  s.total.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) {
    counted();
    return p;
  }
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
  auto align = static_cast<std::size_t>(a);
  std::size_t size = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size ? size : align)) {
    counted();
    return p;
  }
  throw std::bad_alloc();
}

void release(void* p) noexcept {
  if (!p) return;
  shard().live.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

std::uint64_t LiveAllocations() {
  std::int64_t n = 0;
  for (const auto& s : counts) n += s.live.load(std::memory_order_relaxed);
  return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

std::uint64_t TotalAllocations() {
  std::uint64_t n = 0;
  for (const auto& s : counts) n += s.total.load(std::memory_order_relaxed);
  return n;
}

}  // namespace stats

void* operator new(std::size_t n) { return stats::allocate(n); }
void* operator new[](std::size_t n) { return stats::allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return stats::allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) { return stats::allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return stats::allocateAligned(n, a); }
void operator delete(void* p) noexcept { stats::release(p); }
void operator delete[](void* p) noexcept { stats::release(p); }
void operator delete(void* p, std::size_t) noexcept { stats::release(p); }
void operator delete[](void* p, std::size_t) noexcept { stats::release(p); }
void operator delete(void* p, std::align_val_t) noexcept { stats::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { stats::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { stats::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { stats::release(p); }
