// Loads a generated world of 100k locations holding 300k placed copies:
// records read per second and peak memory per placed Thing.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "attr/thing.h"
#include "config/settings.h"
#include "zones/zones.h"

namespace {

constexpr int zoneCount = 10;
constexpr int locationsPerZone = 10'000;
constexpr int templatesPerZone = 20;
constexpr int copiesPerLocation = 3;

// Writes the world under `dir`/zones: each zone a line of locations linked
// east and west, each location holding three of the zone's templates.
void generate(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "zones");
  for (int z = 0; z < zoneCount; ++z) {
    std::ofstream out(dir / "zones" / ("zone" + std::to_string(z) + ".ykd"));
    out << "Zone: Generated zone " << z << "\nRef: Z" << z << "\n%%\n";
    for (int t = 0; t < templatesPerZone; ++t) {
      out << "Ref: T" << t << "\nName: a small thing number " << t << "\nAliases: THING" << t
          << " SMALL\n\nThis is a small thing, one of many like it.\n%%\n";
    }
    for (int l = 0; l < locationsPerZone; ++l) {
      out << "Ref: L" << l << "\nName: Room " << l << "\nExits: E→L" << l + 1 << " W→L" << l - 1
          << "\nInventory:";
      for (int c = 0; c < copiesPerLocation; ++c) {
        out << " T" << (l + c * 7) % templatesPerZone;
      }
      out << "\n\nA plain room in a long corridor of rooms, much like the one before it.\n%%\n";
    }
  }
}

long peakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_LoadWorld(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("lodestar-zones-bench-" + std::to_string(::getpid()));
  generate(dir);
  config::Server.DataDir = dir.string();
  attr::RegisterMarshalers();
  spdlog::set_level(spdlog::level::off);  // the missing-exit lines at both ends of each line

  const long before = peakRssKiB();
  for (auto _ : state) zones::Load();
  const long after = peakRssKiB();

  constexpr double records = zoneCount * (1.0 + templatesPerZone + locationsPerZone);
  constexpr double placed = zoneCount * locationsPerZone * copiesPerLocation;
  state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
  state.counters["placed"] = placed;
  state.counters["peakRSS/placed(B)"] = static_cast<double>(after - before) * 1024.0 / placed;
  state.counters["peakRSS/Thing(B)"] =
      static_cast<double>(after - before) * 1024.0 / (placed + zoneCount * locationsPerZone);

  zones::Reset();
  spdlog::set_level(spdlog::level::info);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadWorld)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
