#include "load.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <numeric>
#include <optional>
#include <queue>
#include <thread>

namespace loadgen {
namespace {

// Setup: clients connect and log in; Measure: the window; Closing: the
// window is over, nothing more is sent or counted; Done: close everything.
enum class Phase { Setup, Measure, Closing, Done };

constexpr std::size_t maxErrors = 10;
constexpr auto sweepEvery = std::chrono::milliseconds(50);
constexpr auto longestWait = std::chrono::milliseconds(10);
constexpr auto busyPause = std::chrono::milliseconds(200);

// State shared by the controlling thread and the workers.
struct Shared {
  std::atomic<Phase> phase{Phase::Setup};
  std::atomic<int> settled{0};  // clients in the game or failed
  std::atomic<int> inGame{0};
  std::atomic<int> setupFailures{0};
  std::atomic<std::uint64_t> disconnects{0};
  std::atomic<std::uint64_t> timeouts{0};
  std::atomic<std::int64_t> rebootAt{0};  // steady clock ns of the SIGHUP; 0: none yet
  std::mutex errorsMu;
  std::vector<std::string> errors;  // guarded by errorsMu

  void Error(std::string text) {
    std::lock_guard lock(errorsMu);
    if (errors.size() < maxErrors) errors.push_back(std::move(text));
  }
};

struct Conn {
  int fd = -1;
  std::unique_ptr<Wire> wire;
  int number = 0;
  Identity who;
  Dialogue dialogue;
  bool connecting = false;
  bool inGame = false;
  bool wantOut = false;  // EPOLLOUT is armed
  std::string in;        // bytes after the last prompt
  std::string out;       // bytes the socket did not take yet
  bool pending = false;  // a command waits for its reply
  Kind kind = Kind::Look;
  Clock::time_point sentAt;          // open loop: when it was due
  std::optional<Arrivals> arrivals;  // open loop, from the window's start
  bool walking = false;              // in the game, making the moves of its route
  std::size_t walked = 0;
  bool away = false;     // moved to the neighbour; the next move goes back
  bool holding = false;  // carries the item; the next get/drop drops it
  std::uint64_t rng = 0;
  std::string later;  // a dialogue line to send at laterAt
  Clock::time_point laterAt;
  bool resumed = false;   // saw "The world has been rebooted."
  bool answered = false;  // got a reply after that
};

class Worker {
 public:
  Worker(const LoadOptions& options, Shared& shared, std::vector<int> numbers)
      : options(options), shared(shared), conns(numbers.size()) {
    for (std::size_t i = 0; i < conns.size(); ++i) {
      conns[i].number = numbers[i];
      conns[i].who = MakeIdentity(options.prefix, numbers[i]);
      conns[i].dialogue.tryLogin = options.login;
      conns[i].rng = 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(numbers[i]) + 1);
    }
    rampLimit = std::max(1, options.ramp / std::max(1, options.threads));
    total = std::accumulate(options.mix.begin(), options.mix.end(), 0);
  }

  void Run() {
    // Wake when a command falls due, not up to 50 us later.
    ::prctl(PR_SET_TIMERSLACK, 1);
    epfd = ::epoll_create1(EPOLL_CLOEXEC);
    std::array<epoll_event, 256> events;
    auto lastSweep = Clock::now();
    bool started = false;
    while (true) {
      const Phase phase = shared.phase.load(std::memory_order_acquire);
      if (phase == Phase::Done) break;
      if (phase == Phase::Setup) openMore();
      if (phase == Phase::Measure && !started) {
        started = true;
        for (auto& c : conns)
          if (c.inGame && !c.walking) next(c);
      }
      if (phase == Phase::Measure) sendDue(Clock::now());
      const timespec wait = untilDue(Clock::now());
      const int n = ::epoll_pwait2(epfd, events.data(), events.size(), &wait, nullptr);
      for (int i = 0; i < n; ++i) {
        Conn& c = conns[events[i].data.u32];
        if (c.fd < 0) continue;
        if (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) writable(c);
        if (c.fd >= 0 && (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP))) readable(c);
      }
      const auto now = Clock::now();
      if (now - lastSweep >= sweepEvery) {
        lastSweep = now;
        sweep(now);
      }
    }
    for (auto& c : conns)
      if (c.fd >= 0) ::close(c.fd);
    ::close(epfd);
  }

  std::array<KindFigures, 4> figures;
  std::vector<std::int64_t> backInGame, firstAnswer, lateness;  // see Outcome

 private:
  // Starts connections until `rampLimit` are in the dialogue.
  void openMore() {
    while (inDialogue < rampLimit && nextToOpen < conns.size()) {
      Conn& c = conns[nextToOpen];
      const auto index = static_cast<std::uint32_t>(nextToOpen++);
      ++inDialogue;
      c.fd = ::socket(options.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (c.fd < 0) {
        failSetup(c, std::string("socket: ") + std::strerror(errno));
        continue;
      }
      // A terminal sends each line at once; what the server does with its
      // own small writes is its business and shows in the figures.
      const int on = 1;
      ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      const int r = ::connect(c.fd, reinterpret_cast<const sockaddr*>(&options.address),
                              options.addressLength);
      if (r != 0 && errno != EINPROGRESS) {
        failSetup(c, std::string("connect: ") + std::strerror(errno));
        continue;
      }
      c.connecting = r != 0;
      c.wire = NewWire(options.wire, options.hostHeader);
      watch(c, index, EPOLL_CTL_ADD, c.connecting);
      if (!c.connecting) {
        c.out += c.wire->Start();
        flush(c);
      }
    }
  }

  // Reads always; writes only while bytes wait or the connect is pending.
  void watch(Conn& c, std::uint32_t index, int op, bool out) {
    c.wantOut = out;
    epoll_event ev{};
    ev.events = out ? EPOLLIN | EPOLLOUT : EPOLLIN;
    ev.data.u32 = index;
    ::epoll_ctl(epfd, op, c.fd, &ev);
  }

  void arm(Conn& c, bool out) {
    if (c.wantOut != out)
      watch(c, static_cast<std::uint32_t>(&c - conns.data()), EPOLL_CTL_MOD, out);
  }

  void writable(Conn& c) {
    if (c.connecting) {
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
      if (err != 0) {
        failSetup(c, std::string("connect: ") + std::strerror(err));
        return;
      }
      c.connecting = false;
      c.out += c.wire->Start();
    }
    flush(c);
  }

  void flush(Conn& c) {
    while (!c.out.empty()) {
      const ssize_t w = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
      if (w > 0) {
        c.out.erase(0, static_cast<std::size_t>(w));
      } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
        break;
      } else {
        lost(c, std::string("send: ") + std::strerror(errno));
        return;
      }
    }
    arm(c, !c.out.empty() || c.connecting);
  }

  void sendLine(Conn& c, std::string_view line) {
    c.wire->Send(std::string(line) + '\n', c.out);
    if (!c.connecting) flush(c);
  }

  void readable(Conn& c) {
    char buf[65536];
    while (c.fd >= 0) {
      const ssize_t r = ::recv(c.fd, buf, sizeof buf, 0);
      if (r > 0) {
        if (options.quickAck) {
          const int on = 1;
          ::setsockopt(c.fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        }
        std::string error;
        const bool more =
            c.wire->Receive(std::string_view(buf, static_cast<std::size_t>(r)), c.in, c.out, error);
        if (!more) {
          lost(c, error);
          return;
        }
        if (!c.out.empty()) flush(c);
        if (c.fd < 0) return;
        deliveries(c);
        if (static_cast<std::size_t>(r) < sizeof buf) return;
      } else if (r < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
      } else {
        lost(c, r == 0 ? "closed by the server" : std::string("recv: ") + std::strerror(errno));
      }
    }
  }

  // Hands every complete delivery in `c.in` on and keeps the rest.
  void deliveries(Conn& c) {
    std::size_t from = 0;
    for (std::size_t at; c.fd >= 0 && (at = c.in.find(prompt, from)) != std::string::npos;) {
      const std::string_view text = std::string_view(c.in).substr(from, at - from);
      from = at + prompt.size();
      if (c.inGame) {
        rebooted(c, text);
        reply(c, text);
      } else {
        dialogue(c, text);
      }
    }
    if (c.fd < 0) return;
    c.in.erase(0, from);
    // A crowd's arrival can bring one large delivery; do not keep its room.
    if (c.in.empty() && c.in.capacity() > (1u << 16)) std::string().swap(c.in);
  }

  void dialogue(Conn& c, std::string_view text) {
    if (options.echo) {
      enterGame(c);
      return;
    }
    Answer a = Respond(c.dialogue, c.who, text);
    switch (a.step) {
      case Step::Wait:
        return;
      case Step::Send:
        sendLine(c, a.line);
        return;
      case Step::Later:
        c.later = std::move(a.line);
        c.laterAt = Clock::now() + busyPause;
        return;
      case Step::InGame:
        enterGame(c);
        return;
      case Step::Fail:
        failSetup(c, c.who.account + ": " + a.line);
        return;
    }
  }

  void enterGame(Conn& c) {
    c.inGame = true;
    shared.inGame.fetch_add(1);
    if (!options.echo && !options.routes.Empty() && !options.routes.Of(c.number).empty()) {
      c.walking = true;
      walk(c);
      return;
    }
    settle(c);
    if (shared.phase.load(std::memory_order_acquire) == Phase::Measure) next(c);
  }

  // The client is where it will stay (in the game, at the end of its walk)
  // or has gone.
  void settle(Conn& c) {
    c.walking = false;
    --inDialogue;
    shared.settled.fetch_add(1);
  }

  // Sends the next move of the client's route.
  void walk(Conn& c) {
    c.kind = Kind::Move;
    c.pending = true;
    sendLine(c, options.routes.Of(c.number)[c.walked]);
  }

  // Takes the reply to a move of the walk; settles the client after the last.
  void walked(Conn& c, std::string_view text) {
    const auto& route = options.routes.Of(c.number);
    if (!Moved(text))
      shared.Error(c.who.account + ": move " + std::to_string(c.walked + 1) + " of its route (" +
                   route[c.walked] + ") failed");
    if (++c.walked < route.size()) {
      walk(c);
      return;
    }
    settle(c);
    if (shared.phase.load(std::memory_order_acquire) == Phase::Measure) next(c);
  }

  std::int64_t sinceReboot(Clock::time_point now) const {
    return now.time_since_epoch().count() - shared.rebootAt.load(std::memory_order_acquire);
  }

  void rebooted(Conn& c, std::string_view text) {
    if (c.resumed || text.find("The world has been rebooted.") == std::string_view::npos) return;
    c.resumed = true;
    backInGame.push_back(sinceReboot(Clock::now()));
  }

  void reply(Conn& c, std::string_view text) {
    if (!c.pending || !(options.echo || IsReply(c.kind, text))) return;
    c.pending = false;
    const auto now = Clock::now();
    if (c.resumed && !c.answered) {
      c.answered = true;
      firstAnswer.push_back(sinceReboot(now));
    }
    if (c.walking) {
      walked(c, text);
      return;
    }
    if (shared.phase.load(std::memory_order_acquire) != Phase::Measure) return;
    figures[static_cast<int>(c.kind)].latencies.push_back(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - c.sentAt).count());
    if (c.kind == Kind::Move && Moved(text)) c.away = !c.away;
    if (c.kind == Kind::GetDrop) c.holding = Holding(text);
    next(c);
  }

  // Sends the next command of the mix: in the closed loop now, in the open
  // loop when it is due.
  void next(Conn& c) {
    if (options.idle || total <= 0) return;
    const auto now = Clock::now();
    if (options.rate <= 0) {
      send(c, now);
      return;
    }
    if (!c.arrivals) c.arrivals.emplace(options.rate, c.rng, now);
    if (c.arrivals->Due() <= now) {
      const auto due = c.arrivals->Due();
      c.arrivals->Take();
      send(c, due);
    } else {
      due.emplace(c.arrivals->Due(), static_cast<std::uint32_t>(&c - conns.data()));
    }
  }

  // Open loop: sends the commands that have fallen due by `now`.
  void sendDue(Clock::time_point now) {
    while (!due.empty() && due.top().first <= now) {
      Conn& c = conns[due.top().second];
      const auto at = due.top().first;
      due.pop();
      if (c.fd < 0 || c.pending) continue;
      next(c);
      if (shared.phase.load(std::memory_order_relaxed) == Phase::Measure)
        lateness.push_back(std::chrono::nanoseconds(Clock::now() - at).count());
    }
  }

  // How long to wait for events: until the next command falls due, at most
  // `longestWait`.
  timespec untilDue(Clock::time_point now) const {
    auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(longestWait);
    if (!due.empty())
      wait = std::clamp(std::chrono::duration_cast<std::chrono::nanoseconds>(due.top().first - now),
                        std::chrono::nanoseconds(0), wait);
    return timespec{static_cast<time_t>(wait.count() / 1000000000),
                    static_cast<long>(wait.count() % 1000000000)};
  }

  // Sends a command of the mix, counting its latency from `since`.
  void send(Conn& c, Clock::time_point since) {
    c.rng ^= c.rng << 13;
    c.rng ^= c.rng >> 7;
    c.rng ^= c.rng << 17;
    int pick = static_cast<int>(c.rng % static_cast<std::uint64_t>(total));
    int k = 0;
    while (pick >= options.mix[k]) pick -= options.mix[k++];
    c.kind = static_cast<Kind>(k);
    std::string line;
    switch (c.kind) {
      case Kind::Look:
        line = "LOOK";
        break;
      case Kind::Move:
        line = options.moves[c.away ? 1 : 0];
        break;
      case Kind::Say:
        line = "SAY hello from " + c.who.name;
        break;
      case Kind::GetDrop:
        line = (c.holding ? "DROP " : "GET ") + options.item;
        break;
    }
    c.pending = true;
    c.sentAt = since;
    sendLine(c, line);
  }

  // Sends the dialogue lines whose pause is over; counts commands whose
  // reply is overdue, and sends the next one.
  void sweep(Clock::time_point now) {
    const auto limit = std::chrono::duration<double>(options.timeout);
    const bool measuring = shared.phase.load(std::memory_order_acquire) == Phase::Measure;
    for (auto& c : conns) {
      if (c.fd < 0) continue;
      if (!c.later.empty() && now >= c.laterAt) {
        sendLine(c, c.later);
        c.later.clear();
      }
      if (!measuring || !c.pending || now - c.sentAt < limit) continue;
      c.pending = false;
      shared.timeouts.fetch_add(1);
      next(c);
    }
  }

  void failSetup(Conn& c, std::string why) {
    shared.Error(std::move(why));
    shared.setupFailures.fetch_add(1);
    shared.settled.fetch_add(1);
    --inDialogue;
    drop(c);
  }

  // The connection ended while it was not being closed by us.
  void lost(Conn& c, std::string why) {
    if (!c.inGame) {
      failSetup(c, c.who.account + ": " + why);
      return;
    }
    shared.Error(c.who.account + ": " + why);
    shared.disconnects.fetch_add(1);
    shared.inGame.fetch_sub(1);
    if (c.walking) settle(c);
    drop(c);
  }

  void drop(Conn& c) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
    c.pending = false;
    std::string().swap(c.in);
    std::string().swap(c.out);
    c.wire.reset();
  }

  const LoadOptions& options;
  Shared& shared;
  std::vector<Conn> conns;
  int epfd = -1;
  int rampLimit = 1;
  int inDialogue = 0;
  int total = 0;
  std::size_t nextToOpen = 0;
  // Open loop: when each waiting client's next command falls due, soonest first.
  using DueAt = std::pair<Clock::time_point, std::uint32_t>;
  std::priority_queue<DueAt, std::vector<DueAt>, std::greater<>> due;
};

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

}  // namespace

Outcome Run(const LoadOptions& options, const std::function<void()>& atStart,
            const std::function<void()>& atEnd) {
  Shared shared;
  const int threads = std::clamp(options.threads, 1, std::max(1, options.clients));
  std::vector<std::unique_ptr<Worker>> workers;
  for (int t = 0; t < threads; ++t) {
    std::vector<int> numbers;
    for (int n = t; n < options.clients; n += threads) numbers.push_back(n);
    workers.push_back(std::make_unique<Worker>(options, shared, std::move(numbers)));
  }
  const auto setupStart = Clock::now();
  std::vector<std::thread> running;
  for (auto& w : workers) running.emplace_back([&w] { w->Run(); });

  const auto deadline = setupStart + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(options.setupTimeout));
  while (shared.settled.load() < options.clients && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Outcome out;
  out.setupSeconds = secondsSince(setupStart);
  const bool anyone = shared.inGame.load() > 0;
  // Let the arrivals' messages to those already in the game drain first.
  if (anyone) std::this_thread::sleep_for(std::chrono::seconds(1));

  atStart();
  const auto windowStart = Clock::now();
  shared.phase.store(Phase::Measure, std::memory_order_release);
  if (anyone && options.rebootAfter > 0 && options.rebootAfter < options.seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(options.rebootAfter));
    shared.rebootAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    ::kill(options.serverPid, SIGHUP);
    std::this_thread::sleep_for(
        std::chrono::duration<double>(options.seconds - options.rebootAfter));
  } else if (anyone) {
    std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
  }
  shared.phase.store(Phase::Closing, std::memory_order_release);
  out.windowSeconds = secondsSince(windowStart);
  atEnd();
  shared.phase.store(Phase::Done, std::memory_order_release);
  for (auto& t : running) t.join();

  out.inGame = shared.inGame.load();
  out.setupFailures = shared.setupFailures.load() + (options.clients - shared.settled.load());
  out.disconnects = shared.disconnects.load();
  out.timeouts = shared.timeouts.load();
  out.errors = shared.errors;
  for (auto& w : workers)
    for (int k = 0; k < 4; ++k) {
      auto& all = out.kinds[k].latencies;
      const auto& mine = w->figures[k].latencies;
      all.insert(all.end(), mine.begin(), mine.end());
    }
  for (auto& k : out.kinds) std::sort(k.latencies.begin(), k.latencies.end());
  for (auto& w : workers) {
    out.backInGame.insert(out.backInGame.end(), w->backInGame.begin(), w->backInGame.end());
    out.firstAnswer.insert(out.firstAnswer.end(), w->firstAnswer.begin(), w->firstAnswer.end());
    out.lateness.insert(out.lateness.end(), w->lateness.begin(), w->lateness.end());
  }
  std::sort(out.lateness.begin(), out.lateness.end());
  std::sort(out.backInGame.begin(), out.backInGame.end());
  std::sort(out.firstAnswer.begin(), out.firstAnswer.end());
  return out;
}

}  // namespace loadgen
