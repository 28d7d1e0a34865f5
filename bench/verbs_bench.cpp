// A thing's own verb against a built-in command of the same shape, on one
// thread, in a hall of 10 players and 50 items loaded from a zone file:
// RING BELL (a verb: the actor's line and the others' line) against EXAMINE
// BELL, and PULL LEVER / PUSH LEVER (verbs whose effects open and close the
// hatch) against OPEN HATCH / CLOSE HATCH. Prints commands per second
// (items_per_second) and operator new calls per command.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "attr/find.h"
#include "attr/thing.h"
#include "bench/world.h"
#include "cmd/state.h"
#include "config/settings.h"
#include "stats/allocations.h"
#include "zones/zones.h"

namespace {

constexpr std::string_view zone = R"(Zone: Bench
Ref: BENCH
%%
Ref: HALL
Name: The Hall
Start:
Exits: N→LOFT
Inventory: BELL LEVER HATCH STONE

A long hall with a high ceiling and a cold stone floor.
%%
Ref: LOFT
Name: The Loft
Exits: S→HALL
%%
Ref: BELL
Name: the bell
Alias: BELL
Narrative:
Verbs: RING→You ring the bell. | rings the bell.

A brass bell on a rope.
%%
Ref: LEVER
Name: the lever
Alias: LEVER
Narrative:
Verbs: PULL→You pull the lever. | pulls the lever. | OPEN HATCH
     : PUSH→You push the lever. | pushes the lever. | CLOSE HATCH
%%
Ref: HATCH
Name: the hatch
Alias: HATCH
Narrative:
Door: EXIT→N OPEN→FALSE
%%
Ref: STONE
Name: a small stone
Alias: STONE
)";

// The zone loaded from a temporary directory, with Ann and nine others in
// the hall, and 50 stones lying there.
class benchWorld {
 public:
  benchWorld() {
    char temp[] = "/tmp/lodestar-bench-XXXXXX";
    dir = ::mkdtemp(temp);
    std::filesystem::create_directory(dir / "zones");
    std::ofstream(dir / "zones" / "bench.ykd") << zone;
    saved = config::Server.DataDir;
    config::Server.DataDir = dir.string();
    config::Commands.Interact = true;
    zones::Load();
    hall = zones::FindPlace("BENCH:HALL")->Parent();
    ann = bench::Player("Ann", hall);
    for (int i = 1; i < 10; ++i) bench::Player("Player" + std::to_string(i), hall);
    for (int i = 1; i < 50; ++i) {
      bench::Place(attr::NewThing({attr::NewName("a small stone"), attr::NewAlias({"STONE"})}),
                   hall);
    }
  }
  ~benchWorld() {
    zones::Reset();
    config::Commands.Interact = false;
    config::Server.DataDir = saved;
    std::filesystem::remove_all(dir);
  }
  std::shared_ptr<has::Thing> hall, ann;

 private:
  std::filesystem::path dir;
  std::string saved;
};

void run(benchmark::State& state, const std::vector<std::string>& lines) {
  static const bool registered = (attr::RegisterMarshalers(), true);
  benchmark::DoNotOptimize(registered);
  benchWorld w;
  const auto before = stats::TotalAllocations();
  std::int64_t commands = 0;
  for (auto _ : state) {
    for (const auto& line : lines) benchmark::DoNotOptimize(cmd::Parse(w.ann, line));
    commands += static_cast<std::int64_t>(lines.size());
  }
  state.SetItemsProcessed(commands);
  state.counters["allocs/cmd"] =
      static_cast<double>(stats::TotalAllocations() - before) / static_cast<double>(commands);
}

void BM_VerbRingBell(benchmark::State& state) { run(state, {"RING BELL"}); }
BENCHMARK(BM_VerbRingBell);

void BM_CommandExamineBell(benchmark::State& state) { run(state, {"EXAMINE BELL"}); }
BENCHMARK(BM_CommandExamineBell);

void BM_VerbPullAndPushLever(benchmark::State& state) { run(state, {"PULL LEVER", "PUSH LEVER"}); }
BENCHMARK(BM_VerbPullAndPushLever);

void BM_CommandOpenAndCloseHatch(benchmark::State& state) {
  run(state, {"OPEN HATCH", "CLOSE HATCH"});
}
BENCHMARK(BM_CommandOpenAndCloseHatch);

}  // namespace

BENCHMARK_MAIN();
