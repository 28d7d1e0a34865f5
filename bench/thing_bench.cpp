// Lookups on a Thing with eight attributes (time and allocations per lookup),
// making and freeing a Thing, and the heap held by a Thing carrying Name,
// Alias and Description.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/find.h"
#include "attr/gender.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/thing.h"
#include "attr/writing.h"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

// Counting replacements of the global allocation functions; they pair malloc
// with free, which GCC cannot see through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Name seventh and Inventory eighth: a lookup walks nearly the whole list.
std::shared_ptr<attr::Thing> eightAttributes() {
  return attr::NewThing({attr::NewAlias({"LAMP", "BRASS"}), attr::NewDescription("A brass lamp."),
                         attr::NewWriting("Property of the inn"), attr::NewNarrative(),
                         attr::NewGender("It"), attr::NewLocate(nullptr),
                         attr::NewName("a brass lamp"), attr::NewInventory()});
}

template <typename Lookup>
void lookup(benchmark::State& state, Lookup find) {
  const auto t = eightAttributes();
  const auto before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(find(t));
  state.counters["allocs/lookup"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
  t->Free();
}

void BM_FindName(benchmark::State& state) { lookup(state, attr::FindName); }
void BM_FindInventory(benchmark::State& state) { lookup(state, attr::FindInventory); }
void BM_FindDoorMissing(benchmark::State& state) { lookup(state, attr::FindDoor); }

void BM_NewThingFree(benchmark::State& state) {
  for (auto _ : state) {
    auto t = attr::NewThing({attr::NewName("a knife")});
    t->Free();
  }
}

void BM_ThingMemory(benchmark::State& state) {
  constexpr int count = 100'000;
  for (auto _ : state) {
    std::vector<std::shared_ptr<attr::Thing>> things;
    things.reserve(count);
    const auto before = mallinfo2().uordblks;
    for (int i = 0; i < count; ++i) {
      things.push_back(
          attr::NewThing({attr::NewName("a small knife"), attr::NewAlias({"KNIFE", "SMALL"}),
                          attr::NewDescription("A small knife with a bone handle.")}));
    }
    const auto after = mallinfo2().uordblks;
    state.counters["bytes/Thing"] = static_cast<double>(after - before) / count;
    for (auto& t : things) t->Free();
  }
}

BENCHMARK(BM_FindName);
BENCHMARK(BM_FindInventory);
BENCHMARK(BM_FindDoorMissing);
BENCHMARK(BM_NewThingFree);
BENCHMARK(BM_ThingMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
