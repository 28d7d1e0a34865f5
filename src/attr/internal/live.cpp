#include "attr/internal/live.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <utility>

#include "attr/thing.h"
#include "locks/mutex.h"

namespace attr::internal {
namespace {

// One bit for every place a Thing may start (Things are aligned to `grain`)
// in each 64 KiB page of address space that has ever held a registered
// Thing. Things made one after the other lie close together, so marking
// them touches the same few cache lines instead of a random slot each. The
// bitmaps cost 1/64 of the address range they cover (some 20 bytes per
// Thing in a loaded world) and are kept once made, for the heap reuses its
// addresses.
constexpr std::size_t grain = alignof(Thing);
constexpr std::size_t pageBits = 16;
constexpr std::size_t bitsPerPage = (std::size_t{1} << pageBits) / grain;

struct Page {
  std::array<std::uint64_t, bitsPerPage / 64> bits{};
};

class AddressSet {
 public:
  void Insert(std::uintptr_t address) {
    const auto [word, bit] = place(address);
    page(address >> pageBits, true)->bits[word] |= bit;
  }

  void Erase(std::uintptr_t address) {
    const auto [word, bit] = place(address);
    if (Page* p = page(address >> pageBits, false)) p->bits[word] &= ~bit;
  }

  bool Contains(std::uintptr_t address) {
    if (address % grain != 0) return false;
    const auto [word, bit] = place(address);
    const Page* p = page(address >> pageBits, false);
    return p != nullptr && (p->bits[word] & bit) != 0;
  }

 private:
  static std::pair<std::size_t, std::uint64_t> place(std::uintptr_t address) {
    const std::size_t index = (address & ((std::uintptr_t{1} << pageBits) - 1)) / grain;
    return {index / 64, std::uint64_t{1} << (index % 64)};
  }

  // The page numbered `number`, made when `make` is set; nullptr otherwise.
  Page* page(std::uintptr_t number, bool make) {
    if (last != nullptr && lastNumber == number) return last;
    auto at = pages.find(number);
    if (at == pages.end()) {
      if (!make) return nullptr;
      at = pages.emplace(number, std::make_unique<Page>()).first;
    }
    lastNumber = number;
    last = at->second.get();
    return last;
  }

  std::unordered_map<std::uintptr_t, std::unique_ptr<Page>> pages;
  std::uintptr_t lastNumber = 0;
  Page* last = nullptr;  // the page used last, pages[lastNumber]
};

struct Shard {
  locks::Mutex mu;
  AddressSet things GUARDED_BY(mu);
};

constexpr std::size_t shardCount = 16;

// A page belongs to one shard, so a run of Things made together stays in it.
Shard& shardOf(std::uintptr_t address) {
  static std::array<Shard, shardCount> shards;
  return shards[(address >> pageBits) % shardCount];
}

std::uintptr_t addressOf(const Thing& thing) {
  return reinterpret_cast<std::uintptr_t>(static_cast<const has::Thing*>(&thing));
}

}  // namespace

void RegisterLive(const Thing& thing) {
  const auto address = addressOf(thing);
  auto& s = shardOf(address);
  locks::MutexLock lock(s.mu);
  s.things.Insert(address);
}

void UnregisterLive(const Thing& thing) {
  const auto address = addressOf(thing);
  auto& s = shardOf(address);
  locks::MutexLock lock(s.mu);
  s.things.Erase(address);
}

std::shared_ptr<has::Thing> LookupLive(std::uintptr_t address) {
  auto& s = shardOf(address);
  locks::MutexLock lock(s.mu);
  if (!s.things.Contains(address)) return nullptr;
  // Listed, so a Thing lives there whose destructor has not yet passed
  // UnregisterLive: its weak self-reference is intact, and comes back empty
  // once the last owner has let go.
  const auto* thing = static_cast<const Thing*>(reinterpret_cast<const has::Thing*>(address));
  return std::const_pointer_cast<Thing>(thing->weak_from_this().lock());
}

}  // namespace attr::internal
