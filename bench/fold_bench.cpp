// Throughput of Fold on typical player messages at the terminal width.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/text.h"

namespace {

// Messages of 80 to 400 bytes as the game sends them: colour codes, names,
// descriptions and exits, some with line breaks.
std::vector<std::string> messages() {
  return {
      "\033[32mYou get a small green ball. It is slightly squashed and smells faintly of "
      "old cheese.\033[0m\n\033[35m>",
      "\033[33mYou see Diddymus pick up a curious brass lattice and turn it over in his hands "
      "before putting it away.\n\033[35m>",
      "\033[36m[Fireplace]\033[0m\nYou are in the corner of a common room in the Dragon's "
      "Breath tavern. A fire burns merrily in an ornate fireplace, giving comfort to weary "
      "travellers. The fire causes shadows to flicker and dance around the room, changing "
      "darkness to light and back again.\n\n\033[32mYou see exits: east southeast south\n"
      "\033[33mYou can see here: a wooden bench, a curious brass lattice.\n\033[35m>",
      "\033[37mDiddymus says: Has anyone seen the key to the storeroom? I left it on the bar "
      "last night and now it is gone, along with half a barrel of ale.\n\033[35m>",
      "\033[31mYou cannot go that way.\033[0m You stand there, a little confused, looking at "
      "the wall where you were sure a door had been only a moment ago.\n\033[35m>",
  };
}

void BM_Fold(benchmark::State& state) {
  const std::vector<std::string> in = messages();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& m : in) {
      benchmark::DoNotOptimize(text::Fold(m, 80));
      bytes += m.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Fold);

}  // namespace

BENCHMARK_MAIN();
