#include "stats/stats.h"

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>

#include "attr/thing.h"
#include "config/settings.h"
#include "locks/mutex.h"
#include "logging/log.h"
#include "stats/allocations.h"
#include "stats/players.h"
#include "text/text.h"

#ifdef LODESTAR_HAVE_PROFILER
#include <gperftools/malloc_extension.h>
#endif

namespace stats {
namespace {

constexpr const char* unitPrefixs[] = {"b", "kb", "Mb", "Gb", "Tb", "Pb", "Eb"};

locks::Mutex taskMu;
std::function<std::int64_t()> taskCounter GUARDED_BY(taskMu);

std::uint64_t memoryInUse() {
#ifdef LODESTAR_HAVE_PROFILER
  std::size_t allocated = 0, threadCache = 0, centralCache = 0;
  auto* m = MallocExtension::instance();
  m->GetNumericProperty("generic.current_allocated_bytes", &allocated);
  m->GetNumericProperty("tcmalloc.current_total_thread_cache_bytes", &threadCache);
  m->GetNumericProperty("tcmalloc.central_cache_free_bytes", &centralCache);
  return allocated + threadCache + centralCache;
#else
  auto mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
#endif
}

std::int64_t tasks() {
  locks::MutexLock lock(taskMu);
  return taskCounter ? taskCounter() : 0;
}

// The previous sample; used by the start-up thread for the first line and
// afterwards only by the statistics timer, one tick at a time.
struct Collector {
  locks::Mutex mu;
  Sample previous GUARDED_BY(mu);
  std::int64_t maxPlayers GUARDED_BY(mu) = 0;

  void collect() {
    locks::MutexLock lock(mu);
    if (config::Stats.GC) ReleaseFreeMemory();
    Sample now{memoryInUse(), LiveAllocations(), tasks(), static_cast<std::int64_t>(Len()),
               attr::ThingCount()};
    maxPlayers = std::max(maxPlayers, now.players);
    LOG("{}", Line(now, previous, maxPlayers));
    previous = now;
  }
};

}  // namespace

void ReleaseFreeMemory() {
#ifdef LODESTAR_HAVE_PROFILER
  MallocExtension::instance()->ReleaseFreeMemory();
#else
  malloc_trim(0);
#endif
}

void ReleaseToSystem(std::size_t bytes) {
#ifdef LODESTAR_HAVE_PROFILER
  MallocExtension::instance()->ReleaseToSystem(bytes);
#else
  static_cast<void>(bytes);
  malloc_trim(0);
#endif
}

std::pair<std::uint64_t, const char*> uscale(std::uint64_t n) {
  int i = 0;
  while (n > 1023) {
    n /= 1024;
    ++i;
  }
  return {n, unitPrefixs[i]};
}

std::pair<std::int64_t, const char*> scale(std::int64_t n) {
  std::uint64_t magnitude =
      n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  auto [v, unit] = uscale(magnitude);
  return {n < 0 ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v), unit};
}

std::string Line(const Sample& now, const Sample& previous, std::int64_t maxPlayers) {
  auto [u, uUnit] = uscale(now.inuse);
  auto [du, duUnit] = scale(static_cast<std::int64_t>(now.inuse - previous.inuse));
  return fmt::format(
      "U[{:4d}{:<2} {:+5d}{:<2}] O[{:14d} {:+9d}] T[{:14d} {:+9d}] G[{:6d} {:+6d}] P {}/{}", u,
      uUnit, du, duUnit, now.heapObjects,
      static_cast<std::int64_t>(now.heapObjects - previous.heapObjects), now.thingCount,
      now.thingCount - previous.thingCount, now.tasks, now.tasks - previous.tasks, now.players,
      maxPlayers);
}

void SetTaskCounter(std::function<std::int64_t()> counter) {
  locks::MutexLock lock(taskMu);
  taskCounter = std::move(counter);
}

void Start(const std::function<void(std::chrono::seconds, std::function<void()>)>& schedule) {
  const auto rate = config::Stats.Rate;
  if (rate.count() == 0) {
    LOG("Stats collection disabled");
    return;
  }
  static Collector collector;
  collector.collect();
  schedule(rate, [] { collector.collect(); });
  LOG("Stats collection started, frequency: {}", text::FormatDuration(rate));
}

}  // namespace stats
