#include "server/shutdown.h"

#include <signal.h>

#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "comms/comms.h"
#include "event/pool.h"
#include "logging/log.h"
#include "players/kept.h"
#include "server/reboot.h"
#include "stats/players.h"

namespace server {
namespace {

using namespace std::chrono_literals;

constexpr auto bound = 10s;      // the whole shutdown
constexpr auto checkEvery = 10ms;

enum class phase { running, rebooting, shuttingDown };
std::atomic<phase> now{phase::running};

const char* signalName(int signo) {
  switch (signo) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
  }
  return "signal";
}

void flushLog() { spdlog::default_logger_raw()->flush(); }

// Tries the characters whose save failed as they left once more, and names
// those it still cannot save.
void reportUnsaved() {
  const auto unsaved = players::SaveKept();
  if (unsaved.empty()) return;
  std::string names;
  for (const auto& n : unsaved) names += (names.empty() ? "" : ", ") + n;
  LOG("Shutdown: characters never saved: {}", names);
}

void awaitSignal(std::shared_ptr<asio::signal_set> signals) {
  signals->async_wait([signals](const std::error_code& ec, int signo) {
    if (ec) return;
    const auto name = signalName(signo);
    if (signo == SIGHUP) {
      if (auto refused = Reboot({}, {})) LOG("{}: cannot reboot: {}", name, *refused);
    } else if (now.load() != phase::running) {
      LOG("{} during shutdown or reboot: stopping at once", name);
      flushLog();
      std::_Exit(EXIT_FAILURE);
    } else {
      Shutdown(std::string(name));
    }
    awaitSignal(signals);
  });
}

struct waiting {
  asio::steady_timer timer;
  std::chrono::steady_clock::time_point deadline;
};

// Checks every `checkEvery` whether every connection has closed.
void awaitClosed(std::shared_ptr<waiting> w) {
  w->timer.expires_after(checkEvery);
  w->timer.async_wait([w](const std::error_code& ec) {
    if (ec) return;
    if (comms::Connections() == 0) {
      LOG("Shutdown: every connection closed");
      reportUnsaved();
      LOG("Server stopped.");
      event::Stop();
      return;
    }
    if (std::chrono::steady_clock::now() < w->deadline) {
      comms::ShutdownAll();  // a connection accepted as accepting stopped
      awaitClosed(w);
      return;
    }
    const auto left = stats::List();
    std::string names;
    for (const auto& n : left) names += (names.empty() ? "" : ", ") + n;
    LOG("Shutdown: not finished within {}s, {} connections open; not saved: {}",
        bound.count(), comms::Connections(), names.empty() ? "nobody" : names);
    reportUnsaved();
    flushLog();
    std::_Exit(EXIT_FAILURE);
  });
}

}  // namespace

void HandleSignals() {
  auto signals = std::make_shared<asio::signal_set>(event::Context(), SIGTERM, SIGINT, SIGHUP);
  awaitSignal(std::move(signals));
}

bool BeginReboot() {
  auto expected = phase::running;
  return now.compare_exchange_strong(expected, phase::rebooting);
}

void EndReboot() {
  auto expected = phase::rebooting;
  now.compare_exchange_strong(expected, phase::running);
}

void Shutdown(std::string_view why) {
  if (now.exchange(phase::shuttingDown) == phase::shuttingDown) return;
  LOG("Shutting down: {}", why);
  comms::StopAccepting();
  LOG("Shutdown: no longer accepting connections");
  LOG("Shutdown: closing {} connections, {} players in the world", comms::Connections(),
      stats::Len());
  comms::ShutdownAll();
  auto w = std::make_shared<waiting>(
      waiting{asio::steady_timer(event::Context()), std::chrono::steady_clock::now() + bound});
  awaitClosed(std::move(w));
}

}  // namespace server
