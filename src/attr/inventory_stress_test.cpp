// Many threads create, copy, move and free Things between locations at once,
// each holding the locks it needs in ascending lock-ID order, while others
// walk up from containers to find their location without a lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/thing.h"

namespace attr {
namespace {

using ThingPtr = std::shared_ptr<has::Thing>;
using InvPtr = std::shared_ptr<has::Inventory>;

constexpr int locationCount = 6;
constexpr int threadCount = 8;
constexpr int opsPerThread = 1500;

// Locks the distinct inventories of `invs` in ascending lock ID and
// releases them in reverse when it goes.
class Locked {
 public:
  explicit Locked(std::vector<InvPtr> invs) : held(std::move(invs)) {
    std::sort(held.begin(), held.end(),
              [](const InvPtr& a, const InvPtr& b) { return a->LockID() < b->LockID(); });
    held.erase(std::unique(held.begin(), held.end()), held.end());
    for (const auto& inv : held) inv->Lock();
  }
  ~Locked() {
    for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->Unlock();
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  std::vector<InvPtr> held;
};

// A Thing, or a bag holding one Thing.
ThingPtr newThing(std::mt19937& rng) {
  if (rng() % 3 == 0) return NewThing({NewName("bag"), NewInventory(NewThing({NewName("coin")}))});
  return NewThing({NewName("stone")});
}

ThingPtr pick(const std::vector<ThingPtr>& things, std::mt19937& rng) {
  return things.empty() ? nullptr : things[rng() % things.size()];
}

// Every Thing inside `inv`, however deep, and the lock IDs of every
// inventory met on the way.
void walk(const InvPtr& inv, std::int64_t& things, std::vector<std::uint64_t>& lockIDs) {
  lockIDs.push_back(inv->LockID());
  for (const auto& group : {inv->Narratives(), inv->Contents(), inv->Disabled()}) {
    for (const auto& t : group) {
      ++things;
      EXPECT_EQ(FindLocate(t)->Where(), inv);
      if (auto inner = FindInventory(t); inner->Found()) walk(inner, things, lockIDs);
    }
  }
}

TEST(InventoryStressTest, ConcurrentCopyMoveAndFreeKeepCountsAndLocks) {
  const auto baseline = ThingCount();
  std::vector<ThingPtr> locations;
  std::vector<InvPtr> invs;
  for (int i = 0; i < locationCount; ++i) {
    locations.push_back(NewThing({NewName("room"), NewInventory()}));
    invs.push_back(FindInventory(locations.back()));
    std::mt19937 rng(i);
    Locked lock({invs.back()});
    for (int j = 0; j < 10; ++j) {
      auto t = newThing(rng);
      invs.back()->Add(t);
      invs.back()->Enable(t);
    }
  }

  std::atomic<int> wrongOutermost{0};
  auto work = [&](unsigned seed) {
    std::mt19937 rng(seed);
    for (int op = 0; op < opsPerThread; ++op) {
      const auto& a = invs[rng() % invs.size()];
      const auto& b = invs[rng() % invs.size()];
      switch (rng() % 6) {
        case 0:
        case 1: {  // move between two locations
          Locked lock({a, b});
          if (auto t = pick(a->Contents(), rng)) a->Move(t, b);
          break;
        }
        case 2: {  // copy in place
          Locked lock({a});
          if (auto t = pick(a->Contents(), rng)) {
            auto copy = t->Copy();
            a->Add(copy);
            a->Enable(copy);
          }
          break;
        }
        case 3: {  // create
          auto t = newThing(rng);
          Locked lock({a});
          a->Add(t);
          a->Enable(t);
          break;
        }
        case 4: {  // take out of play and free
          Locked lock({a});
          if (auto t = pick(a->Contents(), rng)) {
            a->Disable(t);
            a->Remove(t);
            t->Free();
          }
          break;
        }
        case 5: {  // find a bag's location unlocked, then check it under the lock
          ThingPtr bag;
          {
            Locked lock({a});
            for (const auto& t : a->Contents()) {
              if (FindInventory(t)->Found()) bag = t;
            }
          }
          if (!bag) break;
          auto outer = FindInventory(bag)->Outermost();
          Locked lock({outer});
          // Meanwhile the bag may have moved or been freed (a command would
          // retry); while it lies here, here is its outermost inventory.
          if (FindLocate(bag)->Where() == outer && FindInventory(bag)->Outermost() != outer) {
            ++wrongOutermost;
          }
          break;
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; ++i) threads.emplace_back(work, 100 + i);
  for (auto& t : threads) t.join();

  EXPECT_EQ(wrongOutermost.load(), 0);
  std::int64_t inside = 0;
  std::vector<std::uint64_t> lockIDs;
  for (const auto& inv : invs) {
    Locked lock({inv});
    walk(inv, inside, lockIDs);
  }
  EXPECT_EQ(ThingCount() - baseline, locationCount + inside);
  EXPECT_EQ(std::set<std::uint64_t>(lockIDs.begin(), lockIDs.end()).size(), lockIDs.size());

  for (const auto& location : locations) location->Free();
  EXPECT_EQ(ThingCount(), baseline);
}

}  // namespace
}  // namespace attr
