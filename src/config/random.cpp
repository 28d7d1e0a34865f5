#include "config/random.h"

#include <random>

#include "locks/mutex.h"
#include "locks/thread_safety.h"

namespace config {
namespace {

locks::Mutex mu;
std::mt19937_64 engine GUARDED_BY(mu);

}  // namespace

void Seed(std::uint64_t seed) {
  locks::MutexLock lock(mu);
  engine.seed(seed);
}

std::int64_t Random(std::int64_t n) {
  if (n <= 0) return 0;
  std::uniform_int_distribution<std::int64_t> pick(0, n - 1);
  locks::MutexLock lock(mu);
  return pick(engine);
}

}  // namespace config
