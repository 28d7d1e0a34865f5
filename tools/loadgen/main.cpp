// loadgen: whole-server load for Lodestar over loopback TCP. Modes: run (a
// closed command loop, or an open one with --rate), idle (players that only stay), echo (the
// baseline server) and bench (run against the server and the echo server in turn).
#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>
#include <thread>

#include "echo.h"
#include "handshakes.h"
#include "load.h"
#include "system.h"

namespace loadgen {
namespace {

constexpr int maxClients = 60000;
constexpr double maxSeconds = 3600;

constexpr const char* worldNote =
    "The hardest case puts every player in one location: start the server on a world whose\n"
    "zones hold a single start location linked to one neighbour, with crowding raised, e.g.\n"
    "  ulimit -n 65536; build/release/src/server/lodestar tools/loadgen/world\n"
    "Moves alternate a direction and its way back (--moves n,s), so clients stay near the start.\n"
    "Only loopback hosts are accepted (127.0.0.0/8, ::1, localhost).\n";

struct Cli {
  bool tls = false, ws = false;
  std::string host = "127.0.0.1";
  int port = 4001;
  std::string mix = "look=100";
  std::string moves = "n,s";
  int pid = 0;
  int echoThreads = 4;
  int echoPort = 0;    // bench: the in-process echo server's port; 0: any free one
  std::string routes;  // a file of walks (see Routes)
  LoadOptions load;
};

bool parseMix(const std::string& text, std::array<int, 4>& mix, std::string& error) {
  mix = {0, 0, 0, 0};
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    const auto eq = part.find('=');
    const auto name = part.substr(0, eq);
    const auto k = std::find(kindNames.begin(), kindNames.end(), name) - kindNames.begin();
    int weight = -1;
    if (eq != std::string::npos) {
      try {
        weight = std::stoi(part.substr(eq + 1));
      } catch (const std::exception&) {
      }
    }
    if (k == 4 || weight < 0) {
      error = "bad --mix part '" + part + "': want look|move|say|getdrop=WEIGHT";
      return false;
    }
    mix[k] = weight;
  }
  if (std::accumulate(mix.begin(), mix.end(), 0) <= 0) {
    error = "--mix has no weight";
    return false;
  }
  return true;
}

// Checks and completes `cli.load`; false with a message on bad options.
bool prepare(Cli& cli, bool echo) {
  std::string error;
  auto address = LoopbackAddress(cli.host, cli.port, error);
  if (address && !parseMix(cli.mix, cli.load.mix, error)) address.reset();
  const auto comma = cli.moves.find(',');
  if (address && comma == std::string::npos) {
    error = "--moves wants a direction and its way back, such as n,s";
    address.reset();
  }
  if (!address) {
    std::fprintf(stderr, "loadgen: %s\n", error.c_str());
    return false;
  }
  if (!cli.routes.empty() && cli.load.routes.Empty()) {
    std::ifstream in(cli.routes);
    std::stringstream text;
    text << in.rdbuf();
    cli.load.routes = Routes(text.str());
    if (!in || cli.load.routes.Empty()) {
      std::fprintf(stderr, "loadgen: no walks in --routes %s\n", cli.routes.c_str());
      return false;
    }
  }
  cli.load.moves = {cli.moves.substr(0, comma), cli.moves.substr(comma + 1)};
  cli.load.wire = cli.tls ? WireKind::Tls : cli.ws ? WireKind::Web : WireKind::Plain;
  cli.load.hostHeader = cli.host + ":" + std::to_string(cli.port);
  cli.load.address = address->storage;
  cli.load.addressLength = address->length;
  cli.load.echo = echo;
  return true;
}

double percentile(const std::vector<std::int64_t>& sorted, double q) {
  if (sorted.empty()) return 0;
  const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return static_cast<double>(sorted[std::clamp<std::size_t>(i, 1, sorted.size()) - 1]) / 1e6;
}

struct Summary {
  double perSecond = 0;
  double p99 = 0;
};

// The CPU seconds of a process between two samples; the one of this process
// shows when the clients themselves are the limit.
struct Usage {
  std::optional<ProcFigures> server[2], self[2];
};

Summary report(const std::string& title, const LoadOptions& o, const Outcome& r, const Usage& u) {
  std::vector<std::int64_t> all;
  for (const auto& k : r.kinds) all.insert(all.end(), k.latencies.begin(), k.latencies.end());
  std::sort(all.begin(), all.end());
  const double window = std::max(r.windowSeconds, 1e-3);
  Summary s{static_cast<double>(all.size()) / window, percentile(all, 0.99)};
  fmt::print("== {}: {} clients, {} in the game after {:.1f} s of setup\n", title, o.clients,
             r.inGame, r.setupSeconds);
  if (o.rate > 0)
    fmt::print(
        "open loop: {:g} commands/s per client due ({:.0f}/s in all), latency from when due\n",
        o.rate, o.rate * o.clients);
  fmt::print("window {:.2f} s: {} commands, {:.0f} commands/s\n", r.windowSeconds, all.size(),
             s.perSecond);
  fmt::print("latency ms: p50 {:.3f}  p90 {:.3f}  p99 {:.3f}  p99.9 {:.3f}  max {:.3f}\n",
             percentile(all, 0.5), percentile(all, 0.9), s.p99, percentile(all, 0.999),
             all.empty() ? 0.0 : all.back() / 1e6);
  for (int k = 0; k < 4; ++k) {
    const auto& l = r.kinds[k].latencies;
    if (o.mix[k] == 0) continue;
    fmt::print("  {:8} {:9} commands {:9.0f}/s  p50 {:.3f}  p99 {:.3f}  max {:.3f}\n", kindNames[k],
               l.size(), static_cast<double>(l.size()) / window, percentile(l, 0.5),
               percentile(l, 0.99), l.empty() ? 0.0 : l.back() / 1e6);
  }
  if (o.rate > 0)
    fmt::print(
        "load clients' own lag ms, due to sent, of {} sent when due: p50 {:.3f}  p99 {:.3f}  "
        "max {:.3f}\n",
        r.lateness.size(), percentile(r.lateness, 0.5), percentile(r.lateness, 0.99),
        r.lateness.empty() ? 0.0 : r.lateness.back() / 1e6);
  fmt::print("errors: disconnects {}, timeouts {}, setup failures {}\n", r.disconnects, r.timeouts,
             r.setupFailures);
  if (o.rebootAfter > 0) {
    auto line = [&](const char* what, const std::vector<std::int64_t>& v) {
      fmt::print("reboot: {} {} of {} clients; ms from SIGHUP p50 {:.1f}  p99 {:.1f}  max {:.1f}\n",
                 what, v.size(), r.inGame, percentile(v, 0.5), percentile(v, 0.99),
                 v.empty() ? 0.0 : v.back() / 1e6);
    };
    line("back in the game", r.backInGame);
    line("first answer after it", r.firstAnswer);
  }
  for (const auto& e : r.errors) fmt::print("  error: {}\n", e);
  if (u.self[0] && u.self[1])
    fmt::print("loadgen process: CPU {:.2f} s in the window ({:.2f} cores, {} client threads)\n",
               u.self[1]->cpuSeconds - u.self[0]->cpuSeconds,
               (u.self[1]->cpuSeconds - u.self[0]->cpuSeconds) / window, o.threads);
  const auto& before = u.server[0];
  const auto& after = u.server[1];
  if (before && after) {
    const double cpu = after->cpuSeconds - before->cpuSeconds;
    fmt::print(
        "server: CPU {:.2f} s in the window ({:.2f} cores, {:.1f} us per command), "
        "peak RSS (VmHWM) {} KiB\n",
        cpu, cpu / window, all.empty() ? 0.0 : cpu * 1e6 / all.size(), after->hwmKiB);
  }
  return s;
}

// One run measured against the server process `pid`, or, when `cpu` is
// given, against the CPU seconds it answers (the in-process echo server's).
Summary runOnce(const std::string& title, const LoadOptions& o, int pid,
                const std::function<double()>& cpu = {}) {
  Usage u;
  auto sample = [&](int i) {
    u.self[i] = ReadProc(::getpid());
    if (cpu) {
      u.server[i] = ProcFigures{cpu(), 0, 0};
    } else if (pid) {
      u.server[i] = ReadProc(pid);
    }
  };
  auto r = Run(
      o, [&] { sample(0); }, [&] { sample(1); });
  if (pid && !u.server[1]) std::fprintf(stderr, "loadgen: cannot read /proc/%d\n", pid);
  return report(title, o, r, u);
}

void idle(const Cli& cli) {
  const auto& o = cli.load;
  const auto start = ReadProc(cli.pid);
  std::optional<ProcFigures> inGame, end;
  auto r = Run(
      o, [&] { inGame = ReadProc(cli.pid); }, [&] { end = ReadProc(cli.pid); });
  fmt::print("== idle: {} clients, {} in the game after {:.1f} s of setup, held {:.1f} s\n",
             o.clients, r.inGame, r.setupSeconds, r.windowSeconds);
  fmt::print("errors: disconnects {}, setup failures {}\n", r.disconnects, r.setupFailures);
  for (const auto& e : r.errors) fmt::print("  error: {}\n", e);
  if (!start || !inGame || !end) {
    std::fprintf(stderr, "loadgen: give --pid of the server to measure its memory\n");
    return;
  }
  const int n = std::max(1, r.inGame);
  fmt::print(
      "server RSS: {} KiB before, {} KiB with all in the game, {} KiB at the end; "
      "peak (VmHWM) {} KiB\n",
      start->rssKiB, inGame->rssKiB, end->rssKiB, end->hwmKiB);
  fmt::print("RSS per connection: {:.1f} KiB (in the game minus before, over {} players)\n",
             static_cast<double>(inGame->rssKiB - start->rssKiB) / n, n);
  fmt::print("RSS per connection at the end: {:.1f} KiB (after {:.1f} s idle)\n",
             static_cast<double>(end->rssKiB - start->rssKiB) / n, r.windowSeconds);
  fmt::print("server CPU for setup: {:.2f} s\n", inGame->cpuSeconds - start->cpuSeconds);
}

int bench(Cli& cli) {
  std::string error;
  auto echo = EchoServer::Start(static_cast<std::uint16_t>(cli.echoPort), cli.echoThreads, error);
  if (!echo) {
    std::fprintf(stderr, "loadgen: %s\n", error.c_str());
    return 1;
  }
  const auto server = runOnce("server", cli.load, cli.pid);
  Cli baseline = cli;
  baseline.port = echo->Port();
  if (!prepare(baseline, true)) return 1;
  const auto base =
      runOnce("echo baseline", baseline.load, 0, [&echo] { return echo->CpuSeconds(); });
  fmt::print(
      "== ratio: throughput {:.3f} of echo ({:.0f} vs {:.0f} commands/s); "
      "p99 {:.2f}x echo ({:.3f} vs {:.3f} ms)\n",
      base.perSecond > 0 ? server.perSecond / base.perSecond : 0.0, server.perSecond,
      base.perSecond, base.p99 > 0 ? server.p99 / base.p99 : 0.0, server.p99, base.p99);
  return 0;
}

void addTarget(CLI::App* app, Cli& cli) {
  app->add_option("--host", cli.host, "server address (loopback only)")->capture_default_str();
  app->add_option("--port", cli.port, "server port")->capture_default_str();
  app->add_option("--clients", cli.load.clients, "concurrent clients")
      ->check(CLI::Range(1, maxClients))
      ->capture_default_str();
  app->add_option("--prefix", cli.load.prefix, "account IDs are PREFIX-client-N")
      ->capture_default_str();
  app->add_option("--pid", cli.pid, "server process to measure (CPU, RSS from /proc)");
  auto* tls = app->add_flag("--tls", cli.tls, "connect over TLS (the server's Server.TLSPort)");
  app->add_flag("--ws", cli.ws, "connect over a WebSocket (the server's Server.WebPort)")
      ->excludes(tls);
  app->add_flag("--login", cli.load.login, "log in first; create the account when that fails");
  app->add_option("--threads", cli.load.threads, "client threads")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  app->add_option("--setup-timeout", cli.load.setupTimeout, "seconds for all to reach the game")
      ->check(CLI::Range(1.0, maxSeconds))
      ->capture_default_str();
  app->add_option("--ramp", cli.load.ramp, "clients in the dialogue at once")
      ->check(CLI::Range(1, maxClients))
      ->capture_default_str();
}

void addLoop(CLI::App* app, Cli& cli) {
  app->add_option("--seconds", cli.load.seconds, "measured window")
      ->check(CLI::Range(0.1, maxSeconds))
      ->capture_default_str();
  app->add_option("--mix", cli.mix, "command weights: look=70,move=10,say=10,getdrop=10")
      ->capture_default_str();
  app->add_option("--timeout", cli.load.timeout, "seconds a command waits for its reply")
      ->check(CLI::Range(0.1, maxSeconds))
      ->capture_default_str();
  app->add_option("--moves", cli.moves, "a direction and its way back")->capture_default_str();
  app->add_option("--item", cli.load.item, "what getdrop gets and drops")->capture_default_str();
  app->add_option("--rate", cli.load.rate,
                  "open loop: commands due per second per client (Poisson arrivals, latency "
                  "from when each was due); 0: the closed loop")
      ->check(CLI::Range(0.0, 1e6))
      ->capture_default_str();
  app->add_option("--routes", cli.routes,
                  "a file whose line N is the moves client N makes after entering the game, "
                  "before the window (lines repeat when clients outnumber them)")
      ->check(CLI::ExistingFile);
  app->add_option("--reboot-after", cli.load.rebootAfter,
                  "seconds into the window to send the server (--pid) SIGHUP, which reboots it")
      ->check(CLI::Range(0.0, maxSeconds));
  app->add_flag("--quickack", cli.load.quickAck,
                "acknowledge each read at once (TCP_QUICKACK): hides stalls of the server's "
                "small writes behind delayed ACKs");
}

}  // namespace
}  // namespace loadgen

int main(int argc, char** argv) {
  using namespace loadgen;
  CLI::App app{"Lodestar load generator: many loopback TCP clients, latency percentiles"};
  app.footer(worldNote);
  app.require_subcommand(1);
  Cli cli;
  bool echoTarget = false;

  auto* run = app.add_subcommand("run", "closed loop: send a command, wait for its reply, repeat");
  addTarget(run, cli);
  addLoop(run, cli);
  run->add_flag("--echo", echoTarget, "the target is `loadgen echo`: skip the dialogue");

  auto* idleCmd = app.add_subcommand("idle",
                                     "logged-in players in the game that send nothing; "
                                     "prints the server's RSS per connection");
  addTarget(idleCmd, cli);
  idleCmd->add_option("--seconds", cli.load.seconds, "how long to stay once all are in")
      ->check(CLI::Range(0.0, maxSeconds))
      ->capture_default_str();
  idleCmd->get_option("--pid")->required();

  auto* echoCmd = app.add_subcommand("echo", "the baseline echo server on 127.0.0.1");
  int echoPort = 4002;
  double echoSeconds = 600;
  echoCmd->add_option("--port", echoPort, "port")
      ->check(CLI::Range(1, 65535))
      ->capture_default_str();
  echoCmd->add_option("--seconds", echoSeconds, "serve this long, then stop")
      ->check(CLI::Range(1.0, maxSeconds))
      ->capture_default_str();
  echoCmd->add_option("--threads", cli.echoThreads, "threads")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();

  auto* benchCmd = app.add_subcommand(
      "bench", "run against the server, then against an in-process echo server; print ratios");
  addTarget(benchCmd, cli);
  addLoop(benchCmd, cli);
  benchCmd->add_option("--echo-threads", cli.echoThreads, "echo server threads")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  benchCmd->add_option("--echo-port", cli.echoPort, "the echo server's port; 0: any free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  auto* handshakesCmd = app.add_subcommand(
      "handshakes", "full TLS handshakes (connect, handshake, close) as fast as possible");
  double handshakeSeconds = 5;
  int handshakeThreads = 4;
  handshakesCmd->add_option("--host", cli.host, "server address (loopback only)")
      ->capture_default_str();
  handshakesCmd->add_option("--port", cli.port, "the server's TLS port")->required();
  handshakesCmd->add_option("--seconds", handshakeSeconds, "how long")
      ->check(CLI::Range(0.1, maxSeconds))
      ->capture_default_str();
  handshakesCmd->add_option("--threads", handshakeThreads, "client threads")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  handshakesCmd->add_option("--pid", cli.pid, "server process to measure (CPU from /proc)");
  CLI11_PARSE(app, argc, argv);

  if (handshakesCmd->parsed()) {
    std::string error;
    const auto address = LoopbackAddress(cli.host, cli.port, error);
    if (!address) {
      std::fprintf(stderr, "loadgen: %s\n", error.c_str());
      return 2;
    }
    const auto before = cli.pid ? ReadProc(cli.pid) : std::nullopt;
    const auto f =
        Handshakes(address->storage, address->length, handshakeThreads, handshakeSeconds);
    const auto after = cli.pid ? ReadProc(cli.pid) : std::nullopt;
    fmt::print("== TLS handshakes: {} threads, {:.2f} s: {} done ({:.0f}/s), {} failed\n",
               handshakeThreads, f.seconds, f.done, f.done / f.seconds, f.failed);
    fmt::print("{} {}; handshake ms: p50 {:.3f}  p99 {:.3f}\n", f.version, f.cipher,
               percentile(f.latencies, 0.5), percentile(f.latencies, 0.99));
    if (!f.firstError.empty()) fmt::print("  first error: {}\n", f.firstError);
    if (before && after) {
      const double cpu = after->cpuSeconds - before->cpuSeconds;
      fmt::print("server: CPU {:.2f} s ({:.2f} cores, {:.0f} us per handshake)\n", cpu,
                 cpu / f.seconds, f.done ? cpu * 1e6 / f.done : 0.0);
    }
    return 0;
  }

  const long limit = RaiseDescriptorLimit();
  if (limit > 0 && limit < cli.load.clients + 64)
    std::fprintf(stderr, "loadgen: descriptor limit %ld is below %d clients\n", limit,
                 cli.load.clients);

  if (echoCmd->parsed()) {
    std::string error;
    auto server = EchoServer::Start(static_cast<std::uint16_t>(echoPort), cli.echoThreads, error);
    if (!server) {
      std::fprintf(stderr, "loadgen: %s\n", error.c_str());
      return 1;
    }
    fmt::print("echo server on 127.0.0.1:{} for {:.0f} s\n", server->Port(), echoSeconds);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(echoSeconds));
    return 0;
  }
  if (!prepare(cli, echoTarget)) return 2;
  cli.load.serverPid = cli.pid;
  if (cli.load.rebootAfter > 0 && cli.pid == 0) {
    std::fprintf(stderr, "loadgen: --reboot-after needs --pid of the server\n");
    return 2;
  }
  if (idleCmd->parsed()) {
    cli.load.idle = true;
    idle(cli);
    return 0;
  }
  if (benchCmd->parsed()) return bench(cli);
  runOnce(echoTarget ? "echo" : "server", cli.load, cli.pid);
  return 0;
}
