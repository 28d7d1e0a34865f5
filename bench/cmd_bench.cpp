// Commands on one thread: LOOK in a location with 10 players and 50 items,
// and a move there and back between two locations (each move shows the new
// location). Prints commands per second (items_per_second) and operator new
// calls per command; the move's Time is for two moves. Then a coin given to
// another player and back, and dropped and picked up again, by players with
// player files in a temporary directory (each GIVE writes two files, each
// DROP one, all flushed to disk).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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
#include "config/settings.h"
#include "stats/allocations.h"

namespace {

// Runs `lines` round and round; reports commands per second and allocations
// per command.
void run(benchmark::State& state, const std::shared_ptr<has::Thing>& actor,
         const std::vector<std::string>& lines) {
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
    bench::Place(attr::NewThing({attr::NewName("a small stone " + std::to_string(i)),
                                 attr::NewAlias({"STONE"})}),
                 hall);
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

// Players Ann and Bob, with accounts, in a hall; Ann holds a coin that no
// zone placed (it is saved with her). Their files go to a temporary
// directory, removed at the end.
class savingWorld {
 public:
  savingWorld() {
    char temp[] = "/tmp/lodestar-bench-XXXXXX";
    dir = ::mkdtemp(temp);
    std::filesystem::create_directory(dir / "players");
    saved = config::Server.DataDir;
    config::Server.DataDir = dir.string();
    attr::FindPlayer(ann)->GetAccount().Set("0123456789abcdef0123456789abcdef", "digest", "salt",
                                            {});
    attr::FindPlayer(bob)->GetAccount().Set("fedcba9876543210fedcba9876543210", "digest", "salt",
                                            {});
    bench::Place(attr::NewThing({attr::NewName("a coin"), attr::NewAlias({"COIN"})}), ann);
  }
  ~savingWorld() {
    hall->Free();
    config::Server.DataDir = saved;
    std::filesystem::remove_all(dir);
  }
  std::shared_ptr<has::Thing> hall = bench::Location("the hall");
  std::shared_ptr<has::Thing> ann = player("Ann", "ANN"), bob = player("Bob", "BOB");

 private:
  std::shared_ptr<has::Thing> player(std::string_view name, const std::string& alias) {
    auto p =
        attr::NewThing({attr::NewName(name), attr::NewAlias({alias, "PLAYER"}),
                        attr::NewInventory(), attr::NewPlayer(std::make_shared<bench::Discard>())});
    bench::Place(p, hall);
    return p;
  }
  std::filesystem::path dir;
  std::string saved;
};

void BM_GiveACoinThereAndBack(benchmark::State& state) {
  savingWorld w;
  const auto before = stats::TotalAllocations();
  std::int64_t commands = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmd::Parse(w.ann, "GIVE COIN TO BOB"));
    benchmark::DoNotOptimize(cmd::Parse(w.bob, "GIVE COIN TO ANN"));
    commands += 2;
  }
  state.SetItemsProcessed(commands);
  state.counters["allocs/cmd"] =
      static_cast<double>(stats::TotalAllocations() - before) / static_cast<double>(commands);
}
BENCHMARK(BM_GiveACoinThereAndBack);

void BM_DropAndGetACoin(benchmark::State& state) {
  savingWorld w;
  run(state, w.ann, {"DROP COIN", "GET COIN"});
}
BENCHMARK(BM_DropAndGetACoin);

}  // namespace

BENCHMARK_MAIN();
