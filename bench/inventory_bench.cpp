// Copying a container that holds 100 Things (a full chest, a player's pack):
// every Thing inside is copied with its own UID, Locate and attributes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/thing.h"

namespace {

void BM_CopyContainerOf100(benchmark::State& state) {
  std::vector<std::shared_ptr<has::Thing>> things;
  for (int i = 0; i < 100; ++i) {
    things.push_back(attr::NewThing({attr::NewName("a small stone " + std::to_string(i)),
                                     attr::NewAlias({"STONE", "PEBBLE"}),
                                     attr::NewDescription("It is small, grey and smooth.")}));
  }
  auto chest = attr::NewThing(
      {attr::NewName("a chest"), attr::NewAlias({"CHEST"}), attr::NewInventory(things)});
  for (auto _ : state) {
    auto copy = chest->Copy();
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy->Free();
    copy.reset();
    state.ResumeTiming();
  }
  chest->Free();
}
BENCHMARK(BM_CopyContainerOf100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
