#include "config/random.h"

#include <mutex>
#include <random>

namespace config {
namespace {

std::mutex mu;
std::mt19937_64 engine;  // GUARDED_BY(mu)

}  // namespace

void Seed(std::uint64_t seed) {
  std::lock_guard lock(mu);
  engine.seed(seed);
}

std::int64_t Random(std::int64_t n) {
  if (n <= 0) return 0;
  std::uniform_int_distribution<std::int64_t> pick(0, n - 1);
  std::lock_guard lock(mu);
  return pick(engine);
}

}  // namespace config
