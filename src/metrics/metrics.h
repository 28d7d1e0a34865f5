// Counters, histograms and the Prometheus text exposition of a registry.
//
// Thread safety: Counter, Histogram and Family may be updated and read from
// any thread (atomics; a family's label table has its own lock). A Registry
// is filled at start-up, before Text() is first called; Text() may then be
// called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "locks/mutex.h"

namespace metrics {

class Counter {
 public:
  void Add(std::uint64_t n = 1) { value.fetch_add(n, std::memory_order_relaxed); }
  std::uint64_t Value() const { return value.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> value{0};
};

// Durations counted into buckets by their upper bounds; the +Inf bucket is
// implicit. The sum is kept in nanoseconds.
class Histogram {
 public:
  // `bounds` in ascending order.
  explicit Histogram(std::vector<std::chrono::nanoseconds> bounds);
  void Observe(std::chrono::nanoseconds d);

  struct Snapshot {
    std::vector<std::chrono::nanoseconds> bounds;
    std::vector<std::uint64_t> cumulative;  // one per bound, then +Inf (= count)
    std::chrono::nanoseconds sum{0};
  };
  Snapshot Read() const;

 private:
  const std::vector<std::chrono::nanoseconds> bounds;
  std::unique_ptr<std::atomic<std::uint64_t>[]> counts;  // bounds.size() + 1, not cumulative
  std::atomic<std::uint64_t> sumNs{0};
};

// The bounds of a command's latency: 50 us to 2.5 s.
std::vector<std::chrono::nanoseconds> LatencyBounds();

// One metric per value of a label, made on first use.
template <typename M>
class Family {
 public:
  explicit Family(std::function<std::unique_ptr<M>()> make) : make(std::move(make)) {}

  M& With(std::string_view label) {
    {
      locks::ReaderLock lock(mu);
      if (auto it = members.find(label); it != members.end()) return *it->second;
    }
    locks::MutexLock lock(mu);
    auto [it, added] = members.try_emplace(std::string(label));
    if (added) it->second = make();
    return *it->second;
  }

  // Calls `visit(label, metric)` for every member, in label order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    locks::ReaderLock lock(mu);
    for (const auto& [label, m] : members) visit(label, *m);
  }

 private:
  const std::function<std::unique_ptr<M>()> make;
  mutable locks::SharedMutex mu;
  std::map<std::string, std::unique_ptr<M>, std::less<>> members GUARDED_BY(mu);
};

// Named metrics in registration order, written in the Prometheus text
// format (version 0.0.4): HELP and TYPE lines, then the samples.
class Registry {
 public:
  Counter& AddCounter(std::string name, std::string help);
  Family<Counter>& AddCounters(std::string name, std::string help, std::string label);
  Family<Histogram>& AddHistograms(std::string name, std::string help, std::string label,
                                   std::vector<std::chrono::nanoseconds> bounds);
  // A value kept elsewhere, read at each exposition; `counter` tells its
  // TYPE (a counter only ever grows).
  void AddValue(std::string name, std::string help, bool counter, std::function<double()> read);
  // Values by label, read at each exposition.
  using Labelled = std::vector<std::pair<std::string, double>>;
  void AddValues(std::string name, std::string help, std::string label,
                 std::function<Labelled()> read);

  std::string Text() const;

 private:
  struct entry {
    std::string name, help, type;
    std::function<void(std::string&)> samples;
  };
  std::vector<entry> entries;
  std::vector<std::unique_ptr<Counter>> counters;
  std::vector<std::unique_ptr<Family<Counter>>> counterFamilies;
  std::vector<std::unique_ptr<Family<Histogram>>> histogramFamilies;
};

// The text of a label value: backslash, double quote and line feed escaped.
std::string EscapeLabel(std::string_view value);

}  // namespace metrics
