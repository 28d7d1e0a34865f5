// Copying a container that holds 100 Things (a full chest, a player's pack):
// every Thing inside is copied with its own UID, Locate and attributes.
// Searching a location of 20 Things by one word and by a name of two words
// (the thing sought last, so every Thing is tried).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "attr/adjectives.h"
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

// A location of 19 stones and, last, a pocket compass.
std::shared_ptr<has::Thing> square() {
  std::vector<std::shared_ptr<has::Thing>> things;
  for (int i = 0; i < 19; ++i) {
    things.push_back(
        attr::NewThing({attr::NewAlias({"STONE", "PEBBLE"}), attr::NewAdjectives({"GREY"})}));
  }
  things.push_back(
      attr::NewThing({attr::NewAlias({"COMPASS"}), attr::NewAdjectives({"POCKET", "BRASS"})}));
  return attr::NewThing({attr::NewInventory(things)});
}

void BM_SearchOneWordIn20(benchmark::State& state) {
  auto place = square();
  auto inv = attr::FindInventory(place);
  for (auto _ : state) benchmark::DoNotOptimize(inv->Search("COMPASS"));
  place->Free();
}
BENCHMARK(BM_SearchOneWordIn20);

void BM_SearchNameOfTwoWordsIn20(benchmark::State& state) {
  auto place = square();
  auto inv = attr::FindInventory(place);
  const std::vector<std::string> name{"POCKET", "COMPASS"};
  for (auto _ : state) benchmark::DoNotOptimize(inv->SearchName(name));
  place->Free();
}
BENCHMARK(BM_SearchNameOfTwoWordsIn20);

}  // namespace

BENCHMARK_MAIN();
