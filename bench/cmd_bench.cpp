// Commands on one thread: LOOK in a location with 10 players and 50 items,
// and a move there and back between two locations (each move shows the new
// location). Prints commands per second (items_per_second) and operator new
// calls per command; the move's Time is for two moves.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "bench/world.h"
#include "cmd/state.h"
#include "stats/allocations.h"

namespace {

// Runs `lines` round and round; reports commands per second and allocations
// per command.
void run(benchmark::State& state, const std::shared_ptr<has::Thing>& actor, const std::vector<std::string>& lines) {
  const auto before = stats::TotalAllocations();
  std::int64_t commands = 0;
  for (auto _ : state) {
    for (const auto& line : lines) benchmark::DoNotOptimize(cmd::Parse(actor, line));
    commands += static_cast<std::int64_t>(lines.size());
  }
  state.SetItemsProcessed(commands);
  state.counters["allocs/cmd"] =
      static_cast<double>(stats::TotalAllocations() - before) / static_cast<double>(commands);
}

void BM_LookInACrowdOf10With50Items(benchmark::State& state) {
  auto hall = bench::Location("the hall");
  hall->Add({attr::NewDescription("A long hall with a high ceiling and a cold stone floor.")});
  auto actor = bench::Player("Ann", hall);
  for (int i = 1; i < 10; ++i) bench::Player("Player" + std::to_string(i), hall);
  for (int i = 0; i < 50; ++i) {
    bench::Place(attr::NewThing({attr::NewName("a small stone " + std::to_string(i)), attr::NewAlias({"STONE"})}), hall);
  }
  run(state, actor, {"LOOK"});
  hall->Free();
}
BENCHMARK(BM_LookInACrowdOf10With50Items);

void BM_MoveThereAndBack(benchmark::State& state) {
  auto hall = bench::Location("the hall"), yard = bench::Location("the yard");
  attr::FindExits(hall)->AutoLink(attr::East, attr::FindInventory(yard));
  auto actor = bench::Player("Ann", hall);
  run(state, actor, {"E", "W"});
  hall->Free();
  yard->Free();
}
BENCHMARK(BM_MoveThereAndBack);

}  // namespace

BENCHMARK_MAIN();
