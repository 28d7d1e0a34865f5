#include "server/shutdown.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <asio/error.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "comms/comms.h"
#include "exec/pool.h"
#include "logging/log.h"
#include "players/kept.h"
#include "server/notify.h"
#include "server/reboot.h"
#include "stats/players.h"

namespace server {
namespace {

using namespace std::chrono_literals;

constexpr auto bound = 10s;  // the whole shutdown

constexpr std::array handled = {SIGHUP, SIGINT, SIGTERM};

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

sigset_t handledSet() {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int signo : handled) ::sigaddset(&set, signo);
  return set;
}

struct signalReader {
  std::mutex mu;                      // held while a signal is read and acted on
  asio::posix::stream_descriptor fd;  // the signalfd
  bool paused = false;                // GUARDED_BY(mu): no wait is armed, a reboot is under way
};

signalReader& reader() {
  static signalReader r{{}, asio::posix::stream_descriptor(exec::Context()), false};
  return r;
}

void awaitSignal();

// Acts on `signo`; false when it must wait for the reboot under way.
bool act(int signo) {
  const auto name = signalName(signo);
  if (signo == SIGHUP) {
    if (auto refused = Reboot({}, {})) LOG("{}: cannot reboot: {}", name, *refused);
    return true;
  }
  if (now.load() == phase::shuttingDown) {
    LOG("{} during shutdown: stopping at once", name);
    flushLog();
    std::_Exit(EXIT_FAILURE);
  }
  return Shutdown(name);
}

// Reads and acts on one pending signal, unless a reboot is under way: the
// signals then stay pending (across the exec too) and reading stops until
// EndReboot. False when reading stops.
bool readSignal() {
  auto& r = reader();
  std::lock_guard lock(r.mu);
  if (now.load() != phase::rebooting) {
    signalfd_siginfo info{};
    if (::read(r.fd.native_handle(), &info, sizeof info) != sizeof info) return true;
    const int signo = static_cast<int>(info.ssi_signo);
    if (act(signo)) return true;
    // A reboot began as this was read: the signal waits for it like the rest.
    ::kill(::getpid(), signo);
  }
  r.paused = true;
  return false;
}

void awaitSignal() {
  reader().fd.async_wait(asio::posix::stream_descriptor::wait_read, [](const std::error_code& ec) {
    if (!ec && readSignal()) awaitSignal();
  });
}

// Ends the process once every connection has closed, or at `bound`.
void closed(bool all) {
  if (all) {
    LOG("Shutdown: every connection closed");
    reportUnsaved();
    LOG("Server stopped.");
    exec::Stop();
    return;
  }
  const auto left = stats::List();
  std::string names;
  for (const auto& n : left) names += (names.empty() ? "" : ", ") + n;
  LOG("Shutdown: not finished within {}s, {} connections open; not saved: {}", bound.count(),
      comms::Connections(), names.empty() ? "nobody" : names);
  reportUnsaved();
  flushLog();
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

void AwaitNoConnections(std::chrono::seconds within, std::function<void()> sweep,
                        std::function<void(bool all)> done) {
  auto deadline = std::make_shared<asio::steady_timer>(asio::make_strand(exec::Context()), within);
  deadline->async_wait([deadline, done = std::move(done)](const std::error_code& ec) {
    comms::WatchConnections({});  // past the deadline nothing more is swept
    done(ec == asio::error::operation_aborted || comms::Connections() == 0);
  });
  // The cancel goes through the timer's strand, never beside its handler.
  comms::WatchConnections(
      {std::move(sweep),
       [deadline] { asio::post(deadline->get_executor(), [deadline] { deadline->cancel(); }); }});
}

void BlockSignals() {
  const sigset_t set = handledSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

void HandleSignals() {
  const sigset_t set = handledSet();
  const int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) {
    LOG("Error reading signals: {}", std::strerror(errno));
    return;
  }
  reader().fd.assign(fd);
  awaitSignal();
}

std::unique_lock<std::mutex> HoldSignals() { return std::unique_lock(reader().mu); }

bool BeginReboot() {
  auto expected = phase::running;
  if (!now.compare_exchange_strong(expected, phase::rebooting)) return false;
  NotifyReloading();
  return true;
}

void EndReboot() {
  auto expected = phase::rebooting;
  if (!now.compare_exchange_strong(expected, phase::running)) return;
  NotifyReady();
  auto& r = reader();
  std::lock_guard lock(r.mu);
  if (std::exchange(r.paused, false)) awaitSignal();
}

bool Shutdown(std::string_view why) {
  auto expected = phase::running;
  if (!now.compare_exchange_strong(expected, phase::shuttingDown)) return false;
  LOG("Shutting down: {}", why);
  NotifyStopping();
  comms::StopAccepting();
  LOG("Shutdown: no longer accepting connections");
  LOG("Shutdown: closing {} connections, {} players in the world", comms::Connections(),
      stats::Len());
  comms::ShutdownAll();
  // A connection accepted as accepting stopped is closed as well.
  AwaitNoConnections(bound, comms::ShutdownAll, closed);
  return true;
}

}  // namespace server
