#include "metrics/metrics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace metrics {
namespace {

using namespace std::chrono_literals;

TEST(RegistryTest, WritesEveryKindInRegistrationOrder) {
  Registry r;
  auto& saves = r.AddCounter("saves_total", "Player files written.");
  auto& words = r.AddCounters("commands_total", "Commands run.", "command");
  auto& latency = r.AddHistograms("command_seconds", "Command latency.", "command", {1ms, 10ms});
  r.AddValue("players", "Players in the world.", false, [] { return 3; });
  r.AddValues("connections", "Open connections.", "kind", [] {
    return Registry::Labelled{{"tcp", 2}, {"tls", 0}};
  });
  saves.Add(2);
  words.With("LOOK").Add();
  words.With("GET").Add(4);
  latency.With("LOOK").Observe(500us);
  latency.With("LOOK").Observe(10ms);
  latency.With("LOOK").Observe(2s);

  EXPECT_EQ(r.Text(),
            "# HELP saves_total Player files written.\n"
            "# TYPE saves_total counter\n"
            "saves_total 2\n"
            "# HELP commands_total Commands run.\n"
            "# TYPE commands_total counter\n"
            "commands_total{command=\"GET\"} 4\n"
            "commands_total{command=\"LOOK\"} 1\n"
            "# HELP command_seconds Command latency.\n"
            "# TYPE command_seconds histogram\n"
            "command_seconds_bucket{command=\"LOOK\",le=\"0.001\"} 1\n"
            "command_seconds_bucket{command=\"LOOK\",le=\"0.01\"} 2\n"
            "command_seconds_bucket{command=\"LOOK\",le=\"+Inf\"} 3\n"
            "command_seconds_sum{command=\"LOOK\"} 2.0105\n"
            "command_seconds_count{command=\"LOOK\"} 3\n"
            "# HELP players Players in the world.\n"
            "# TYPE players gauge\n"
            "players 3\n"
            "# HELP connections Open connections.\n"
            "# TYPE connections gauge\n"
            "connections{kind=\"tcp\"} 2\n"
            "connections{kind=\"tls\"} 0\n");
}

TEST(RegistryTest, EscapesLabelValues) {
  const struct {
    std::string_view raw, want;
  } cases[] = {{"plain", "plain"},
               {"a\"b", "a\\\"b"},
               {"back\\slash", "back\\\\slash"},
               {"two\nlines", "two\\nlines"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(EscapeLabel(c.raw), c.want);
  }
}

TEST(FamilyTest, ConcurrentUpdatesAreAllCounted) {
  Family<Counter> f([] { return std::make_unique<Counter>(); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&f, t] {
      for (int i = 0; i < 10000; ++i) f.With(i % 2 ? "A" : (t % 2 ? "B" : "C")).Add();
    });
  }
  for (auto& t : threads) t.join();
  std::uint64_t total = 0;
  f.ForEach([&](const std::string&, const Counter& c) { total += c.Value(); });
  EXPECT_EQ(total, 40000u);
  EXPECT_EQ(f.With("A").Value(), 20000u);
}

}  // namespace
}  // namespace metrics
