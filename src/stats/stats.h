// The statistics line: memory, heap objects, Things, tasks and players,
// logged every Stats.Rate with the change since the previous sample.
//
// The figures: U is the allocator's bytes in use (tcmalloc: allocated bytes
// plus its thread and central caches; otherwise glibc's in-use arena and
// mmapped bytes); O is the number of live heap allocations, counted by the
// process's operator new and delete; T the live Thing count; G the running
// tasks: the count a task counter reports (connections, pending events and
// the statistics timer).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace stats {

// Scales a byte count to at most 1023 of its unit: "b", "kb", ... "Eb".
std::pair<std::uint64_t, const char*> uscale(std::uint64_t n);
std::pair<std::int64_t, const char*> scale(std::int64_t n);

struct Sample {
  std::uint64_t inuse = 0;
  std::uint64_t heapObjects = 0;
  std::int64_t tasks = 0;
  std::int64_t players = 0;
  std::int64_t thingCount = 0;
};

// The statistics line for `now` against `previous`; `maxPlayers` is the most
// players seen so far, this sample included.
std::string Line(const Sample& now, const Sample& previous, std::int64_t maxPlayers);

// Gives the allocator's free memory back to the system: tcmalloc's free
// pages where the build links it, glibc's free arena memory (malloc_trim)
// otherwise. What the allocator's caches hold for reuse stays.
void ReleaseFreeMemory();

// Gives at least `bytes` of the allocator's free pages back to the system
// where the build links tcmalloc (ReleaseFreeMemory's whole walk otherwise):
// for a large block just freed, which the allocator would keep until a
// quiet spell.
void ReleaseToSystem(std::size_t bytes);

// Installs what reports the number of running tasks (default: 0).
void SetTaskCounter(std::function<std::int64_t()> counter);

// Logs the first line at once, then one every Stats.Rate on `schedule`:
// `schedule(rate, tick)` must call `tick` every `rate` for ever. A zero rate
// logs "Stats collection disabled" instead.
void Start(const std::function<void(std::chrono::seconds, std::function<void()>)>& schedule);

}  // namespace stats
