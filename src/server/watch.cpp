#include "server/watch.h"

#include <chrono>

#include "attr/internal/lock.h"
#include "attr/thing.h"
#include "cmd/hooks.h"
#include "comms/comms.h"
#include "event/queue.h"
#include "metrics/metrics.h"
#include "players/write.h"
#include "stats/players.h"

namespace server {
namespace {

struct watched {
  metrics::Registry registry;
  metrics::Family<metrics::Counter>* commands = nullptr;
  metrics::Family<metrics::Histogram>* latency = nullptr;
  metrics::Counter* saves = nullptr;
  metrics::Counter* failedSaves = nullptr;
};

watched& all() {
  static watched w;
  return w;
}

void command(std::string_view word, std::chrono::nanoseconds took) {
  if (word.empty()) word = "blank";
  auto& w = all();
  w.commands->With(word).Add();
  w.latency->With(word).Observe(took);
}

void save(bool saved) { (saved ? all().saves : all().failedSaves)->Add(); }

}  // namespace

void Watch() {
  auto& w = all();
  auto& r = w.registry;
  const auto started = std::chrono::steady_clock::now();
  r.AddValue("lodestar_players", "Players in the world.", false,
             [] { return static_cast<double>(stats::Len()); });
  r.AddValues("lodestar_connections", "Open connections by kind.", "kind", [] {
    const auto n = [](comms::Kind k) { return static_cast<double>(comms::Connections(k)); };
    return metrics::Registry::Labelled{{"tcp", n(comms::Kind::tcp)},
                                       {"tls", n(comms::Kind::tls)},
                                       {"websocket", n(comms::Kind::websocket)}};
  });
  w.commands =
      &r.AddCounters("lodestar_commands_total", "Commands run, by command word.", "command");
  w.latency = &r.AddHistograms("lodestar_command_duration_seconds",
                               "Time a command took, lock waits included, by command word.",
                               "command", metrics::LatencyBounds());
  r.AddValue("lodestar_lock_waits_total", "Location locks that had to wait for another holder.",
             true, [] { return static_cast<double>(attr::internal::LockWaits().count); });
  r.AddValue(
      "lodestar_lock_wait_seconds_total", "Time spent waiting for location locks.", true,
      [] { return std::chrono::duration<double>(attr::internal::LockWaits().waited).count(); });
  r.AddValue("lodestar_things", "Live Things.", false,
             [] { return static_cast<double>(attr::ThingCount()); });
  r.AddValue("lodestar_events_pending", "Timed events queued and not yet run.", false,
             [] { return static_cast<double>(event::Pending()); });
  w.saves = &r.AddCounter("lodestar_saves_total", "Player files written.");
  w.failedSaves =
      &r.AddCounter("lodestar_save_failures_total", "Player files that could not be written.");
  r.AddValue("lodestar_sent_bytes_total", "Bytes written to connections.", true,
             [] { return static_cast<double>(comms::BytesSent()); });
  r.AddValue("lodestar_compress_in_bytes_total", "Bytes given to MCCP2 compression, before it.",
             true, [] { return static_cast<double>(comms::BytesCompressed().in); });
  r.AddValue("lodestar_compress_out_bytes_total",
             "Bytes MCCP2 compression made of them (also in lodestar_sent_bytes_total).", true,
             [] { return static_cast<double>(comms::BytesCompressed().out); });
  r.AddValue("lodestar_uptime_seconds", "Seconds since the process started.", false, [started] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  });
  cmd::SetCommandHook(command);
  players::SetSaveHook(save);
}

std::uint64_t CommandsRun() {
  std::uint64_t n = 0;
  all().commands->ForEach([&n](const std::string&, const metrics::Counter& c) { n += c.Value(); });
  return n;
}

std::string MetricsText() { return all().registry.Text(); }

}  // namespace server
