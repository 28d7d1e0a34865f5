#include "arrivals.h"

#include <cmath>
#include <sstream>

namespace loadgen {

Arrivals::Arrivals(double rate, std::uint64_t seed, Clock::time_point start)
    : meanGap(1 / rate), state(seed), due(start) {
  Take();
}

void Arrivals::Take() {
  due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap()));
}

double Arrivals::gap() {
  // splitmix64: a full-period sequence for any seed, even 0.
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // A uniform draw in (0, 1]: never 0, whose logarithm has no value.
  const double u = (static_cast<double>(z >> 11) + 1) * 0x1p-53;
  return -std::log(u) * meanGap;
}

Routes::Routes(std::string_view text) {
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with('#')) continue;
    std::istringstream words(line);
    auto& walk = walks.emplace_back();
    for (std::string word; words >> word;) walk.push_back(word);
  }
}

const std::vector<std::string>& Routes::Of(int n) const {
  return walks[static_cast<std::size_t>(n) % walks.size()];
}

}  // namespace loadgen
