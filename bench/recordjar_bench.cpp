// recordjar::Read of a generated zone-like jar of 100k records.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <istream>
#include <memory>
#include <string>

#include "recordjar/recordjar.h"

namespace {

std::string zoneText(int records) {
  std::string out = "// Generated zone for the reader benchmark\n\n";
  for (int i = 0; i < records; ++i) {
    fmt::format_to(std::back_inserter(out),
                   "      Ref: L{0}\n"
                   "     Name: Room number {0} of the old keep\n"
                   "    Alias: ROOM{0} KEEP\n"
                   "    Exits: N\u2192L{1} S\u2192L{2} E\u2192L{3} W\u2192L{4}\n"
                   "Inventory: O{0} O{1}\n"
                   "           O{2}\n"
                   "\n"
                   "This is room {0} of the old keep. Cold stone walls rise on every side\n"
                   "and a draught comes from somewhere above. The floor is worn smooth.\n"
                   "\n"
                   "  A torch bracket hangs by the door.\n"
                   "%%\n",
                   i, i + 1, i + 2, i + 3, i + 4);
  }
  return out;
}

// A read-only stream over text already in memory, so that only Read is timed.
class viewBuffer : public std::streambuf {
 public:
  explicit viewBuffer(std::string& text) {
    setg(text.data(), text.data(), text.data() + text.size());
  }
};

// Reads the jar; `timeFree` says whether freeing it counts too (with the
// system allocator, freeing 100k small maps costs about as much as building them).
void BM_Read(benchmark::State& state, bool timeFree) {
  std::string text = zoneText(static_cast<int>(state.range(0)));
  std::size_t records = 0;
  for (auto _ : state) {
    viewBuffer buffer(text);
    std::istream in(&buffer);
    auto jar = std::make_unique<recordjar::Jar>(recordjar::Read(in, "description"));
    records = jar->size();
    benchmark::DoNotOptimize(jar->data());
    if (!timeFree) state.PauseTiming();
    jar.reset();
    if (!timeFree) state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["records"] = static_cast<double>(records);
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK_CAPTURE(BM_Read, and_free, true)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, only, false)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
