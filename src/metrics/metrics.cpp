#include "metrics/metrics.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace metrics {
namespace {

std::string number(double v) {
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  if (std::isnan(v)) return "NaN";
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    return fmt::format("{}", static_cast<std::int64_t>(v));
  return fmt::format("{}", v);
}

std::string seconds(std::chrono::nanoseconds d) {
  return number(std::chrono::duration<double>(d).count());
}

void sample(std::string& out, std::string_view name, std::string_view labels,
            std::string_view value) {
  out += name;
  if (!labels.empty()) out.append("{").append(labels).append("}");
  out.append(" ").append(value).append("\n");
}

std::string label(std::string_view name, std::string_view value) {
  return fmt::format("{}=\"{}\"", name, EscapeLabel(value));
}

}  // namespace

Histogram::Histogram(std::vector<std::chrono::nanoseconds> b)
    : bounds(std::move(b)), counts(new std::atomic<std::uint64_t>[bounds.size() + 1]) {
  for (std::size_t i = 0; i <= bounds.size(); ++i) counts[i].store(0, std::memory_order_relaxed);
}

void Histogram::Observe(std::chrono::nanoseconds d) {
  const auto at = std::lower_bound(bounds.begin(), bounds.end(), d) - bounds.begin();
  counts[at].fetch_add(1, std::memory_order_relaxed);
  sumNs.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(d.count(), 0)),
                  std::memory_order_relaxed);
}

Histogram::Snapshot Histogram::Read() const {
  Snapshot s{bounds, {}, std::chrono::nanoseconds(sumNs.load(std::memory_order_relaxed))};
  std::uint64_t running = 0;
  for (std::size_t i = 0; i <= bounds.size(); ++i) {
    running += counts[i].load(std::memory_order_relaxed);
    s.cumulative.push_back(running);
  }
  return s;
}

std::vector<std::chrono::nanoseconds> LatencyBounds() {
  using std::chrono::microseconds;
  return {microseconds(50),     microseconds(100),     microseconds(250),    microseconds(500),
          microseconds(1000),   microseconds(2500),    microseconds(5000),   microseconds(10000),
          microseconds(25000),  microseconds(50000),   microseconds(100000), microseconds(250000),
          microseconds(500000), microseconds(1000000), microseconds(2500000)};
}

std::string EscapeLabel(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

Counter& Registry::AddCounter(std::string name, std::string help) {
  auto& c = *counters.emplace_back(std::make_unique<Counter>());
  const auto n = name;
  entries.push_back({std::move(name), std::move(help), "counter",
                     [&c, n](std::string& out) { sample(out, n, "", number(c.Value())); }});
  return c;
}

Family<Counter>& Registry::AddCounters(std::string name, std::string help, std::string labelName) {
  auto& f = *counterFamilies.emplace_back(
      std::make_unique<Family<Counter>>([] { return std::make_unique<Counter>(); }));
  const auto n = name;
  entries.push_back(
      {std::move(name), std::move(help), "counter", [&f, n, labelName](std::string& out) {
         f.ForEach([&](const std::string& value, const Counter& c) {
           sample(out, n, label(labelName, value), number(c.Value()));
         });
       }});
  return f;
}

Family<Histogram>& Registry::AddHistograms(std::string name, std::string help,
                                           std::string labelName,
                                           std::vector<std::chrono::nanoseconds> bounds) {
  auto& f = *histogramFamilies.emplace_back(std::make_unique<Family<Histogram>>(
      [bounds] { return std::make_unique<Histogram>(bounds); }));
  const auto n = name;
  entries.push_back(
      {std::move(name), std::move(help), "histogram", [&f, n, labelName](std::string& out) {
         f.ForEach([&](const std::string& value, const Histogram& h) {
           const auto s = h.Read();
           const auto own = label(labelName, value);
           for (std::size_t i = 0; i < s.cumulative.size(); ++i) {
             const auto le = i < s.bounds.size() ? seconds(s.bounds[i]) : std::string("+Inf");
             sample(out, n + "_bucket", own + "," + label("le", le), number(s.cumulative[i]));
           }
           sample(out, n + "_sum", own, seconds(s.sum));
           sample(out, n + "_count", own, number(s.cumulative.back()));
         });
       }});
  return f;
}

void Registry::AddValue(std::string name, std::string help, bool counter,
                        std::function<double()> read) {
  const auto n = name;
  entries.push_back(
      {std::move(name), std::move(help), counter ? "counter" : "gauge",
       [n, read = std::move(read)](std::string& out) { sample(out, n, "", number(read())); }});
}

void Registry::AddValues(std::string name, std::string help, std::string labelName,
                         std::function<Labelled()> read) {
  const auto n = name;
  entries.push_back({std::move(name), std::move(help), "gauge",
                     [n, labelName, read = std::move(read)](std::string& out) {
                       for (const auto& [value, v] : read()) {
                         sample(out, n, label(labelName, value), number(v));
                       }
                     }});
}

std::string Registry::Text() const {
  std::string out;
  for (const auto& e : entries) {
    out += fmt::format("# HELP {} {}\n# TYPE {} {}\n", e.name, e.help, e.name, e.type);
    e.samples(out);
  }
  return out;
}

}  // namespace metrics
