#include "comms/listener.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "comms/accept_errors.h"
#include "comms/address.h"
#include "comms/admission.h"
#include "comms/control.h"
#include "comms/farewell.h"
#include "comms/render.h"
#include "exec/pool.h"
#include "logging/log.h"
#include "text/text.h"

namespace comms {
namespace {

using asio::ip::tcp;

// One descriptor held back so that, when the process has run out, a waiting
// connection can still be accepted, told the server is busy and closed.
// Left waiting, it would make every accept fail again at once.
class spareDescriptor {
 public:
  spareDescriptor() { reserve(); }
  ~spareDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  spareDescriptor(const spareDescriptor&) = delete;
  spareDescriptor& operator=(const spareDescriptor&) = delete;

  // Accepts one waiting connection on `listener` in the spare's place,
  // writes `refusal` to it without waiting and closes it.
  void turnAway(int listener, std::string_view refusal) {
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
    if (const int c = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); c >= 0) {
      SendNow(c, refusal);
      ::close(c);
    }
    reserve();
  }

 private:
  void reserve() {
    if (fd < 0) fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  int fd = -1;
};

// The busy farewell as a terminal receives it.
std::string busyText() {
  return text::Fold(busyFarewell, termColumns) + text::Fold(farewell, termColumns);
}

// One listener. Its accept loop, StopAccepting and ResumeAccepting run on
// its strand, which guards `accepting`.
struct listening {
  listening(std::string_view w, Accepted a, Numbers n, std::string r)
      : strand(asio::make_strand(exec::Context())),
        acceptor(strand),
        what(w),
        accepted(std::move(a)),
        numbers(std::move(n)),
        refusal(std::move(r)) {}
  Strand strand;
  asio::basic_socket_acceptor<tcp, Strand> acceptor;
  const std::string what;  // "TLS ", "web ", "metrics "; empty for the plain listener
  const Accepted accepted;
  const Numbers numbers;      // the next connection's number
  const std::string refusal;  // sent to a connection turned away for want of descriptors
  bool accepting = false;
  std::uint64_t loops = 0;  // accept loops started; only the last one accepts
};

struct listeners {
  std::mutex mu;
  std::vector<std::shared_ptr<listening>> all;  // GUARDED_BY(mu)
  std::shared_ptr<listening> plain;             // GUARDED_BY(mu); the one set up last
};

std::atomic<bool> stopped{false};  // StopAccepting called, ResumeAccepting not since

listeners& registry() {
  static listeners l;
  return l;
}

std::vector<std::shared_ptr<listening>> every() {
  auto& l = registry();
  std::lock_guard lock(l.mu);
  return l.all;
}

asio::awaitable<void> acceptLoop(std::shared_ptr<listening> l) {
  spareDescriptor spare;
  AcceptErrors errors(l->what);
  asio::steady_timer pause(l->strand);
  const auto loop = l->loops;
  auto on = [&] { return l->accepting && l->loops == loop; };
  while (on()) {
    auto strand = asio::make_strand(exec::NextContext());
    std::error_code ec;
    auto socket =
        co_await l->acceptor.async_accept(strand, asio::redirect_error(asio::use_awaitable, ec));
    const auto now = AcceptErrors::Clock::now();
    if (!on()) break;  // a connection accepted as the loop stopped is closed
    if (ec) {
      const bool exhausted =
          ec.category() == asio::error::get_system_category() && ExhaustedError(ec.value());
      if (auto line = errors.Failed(ec.message(), exhausted, now)) LOG("{}", *line);
      if (exhausted) spare.turnAway(l->acceptor.native_handle(), l->refusal);
      if (errors.Pause().count() > 0) {
        pause.expires_after(errors.Pause());
        co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      }
      continue;
    }
    if (auto line = errors.Accepted(now)) LOG("{}", *line);
    l->accepted(std::move(socket), l->numbers->fetch_add(1));
  }
}

void resume(std::shared_ptr<listening> l) {
  asio::post(l->strand, [l] {
    if (std::exchange(l->accepting, true)) return;
    ++l->loops;
    asio::co_spawn(l->strand, acceptLoop(l), asio::detached);
  });
}

// Logs the address, keeps `l` among the listeners (as the plain one when
// its `what` is empty) and starts accepting.
std::uint16_t start(std::shared_ptr<listening> l) {
  std::error_code ec;
  const auto local = l->acceptor.local_endpoint(ec);
  LOG("Accepting {}connections on: {}", l->what, HostPort(local));
  {
    auto& all = registry();
    std::lock_guard lock(all.mu);
    all.all.push_back(l);
    if (l->what.empty()) all.plain = l;
  }
  resume(std::move(l));
  return local.port();
}

}  // namespace

void SendNow(int fd, std::string_view bytes) {
  [[maybe_unused]] const auto sent =
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

Accepted Plain(NewFrontend newFrontend) {
  return [newFrontend = std::move(newFrontend)](Socket socket, std::uint64_t sequence) {
    Serve(NewTcp(std::move(socket)), sequence, newFrontend);
  };
}

std::uint16_t Open(std::string_view host, std::string_view port, NewFrontend newFrontend) {
  return OpenWith(host, port, "", Plain(std::move(newFrontend)),
                  std::make_shared<std::atomic<std::uint64_t>>(0));
}

std::uint16_t OpenWith(std::string_view host, std::string_view port, std::string_view what,
                       Accepted accepted, Numbers numbers, std::optional<std::string> refusal) {
  auto& context = exec::Context();
  std::error_code ec;
  tcp::resolver resolver(context);
  const auto found = resolver.resolve(host, port, tcp::resolver::passive, ec);
  if (ec || found.empty()) {
    if (!ec) ec = asio::error::host_not_found;
    LOG("Error resolving local address: {}",
        fmt::format("{}: {}", JoinHostPort(host, port), ec.message()));
    return 0;
  }
  const tcp::endpoint endpoint = *found.begin();
  auto l = std::make_shared<listening>(what, std::move(accepted), std::move(numbers),
                                       refusal ? std::move(*refusal) : busyText());
  auto& acceptor = l->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    LOG("Error setting up listener: {}",
        fmt::format("listen tcp {}: {}", HostPort(endpoint), ec.message()));
    return 0;
  }
  return start(std::move(l));
}

std::uint16_t Adopt(int descriptor, Accepted accepted, Numbers numbers) {
  auto l = std::make_shared<listening>("", std::move(accepted), std::move(numbers), busyText());
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  std::error_code ec;
  if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ec = std::error_code(errno, std::system_category());
  } else {
    l->acceptor.assign(address.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), descriptor, ec);
  }
  if (ec) {
    LOG("Error taking over listener: {}", ec.message());
    return 0;
  }
  return start(std::move(l));
}

Listening Listener() {
  std::shared_ptr<listening> l;
  {
    auto& all = registry();
    std::lock_guard lock(all.mu);
    l = all.plain;
  }
  if (!l) return {};
  return {l->acceptor.native_handle(), l->numbers->load()};
}

bool Accepting() { return !stopped.load(); }

void StopAccepting() {
  stopped = true;
  for (auto& l : every()) {
    asio::post(l->strand, [l] {
      l->accepting = false;
      std::error_code ignored;
      l->acceptor.cancel(ignored);
    });
  }
}

void ResumeAccepting() {
  stopped = false;
  for (auto& l : every()) resume(std::move(l));
}

}  // namespace comms
