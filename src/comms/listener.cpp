#include "comms/listener.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>
#include <string>
#include <utility>

#include "comms/accept_errors.h"
#include "comms/farewell.h"
#include "event/pool.h"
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
  // writes the busy farewell to it without waiting and closes it.
  void turnAway(int listener) {
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
    if (const int c = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); c >= 0) {
      static const std::string text =
          text::Fold(busyFarewell, termColumns) + text::Fold(farewell, termColumns);
      [[maybe_unused]] const auto sent =
          ::send(c, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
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

asio::awaitable<void> acceptLoop(std::unique_ptr<tcp::acceptor> acceptor, Accepted accepted,
                                 Numbers numbers) {
  spareDescriptor spare;
  AcceptErrors errors;
  asio::steady_timer pause(acceptor->get_executor());
  for (;;) {
    auto strand = asio::make_strand(event::Context());
    std::error_code ec;
    auto socket =
        co_await acceptor->async_accept(strand, asio::redirect_error(asio::use_awaitable, ec));
    const auto now = AcceptErrors::Clock::now();
    if (ec) {
      const bool exhausted =
          ec.category() == asio::error::get_system_category() && ExhaustedError(ec.value());
      if (auto line = errors.Failed(ec.message(), exhausted, now)) LOG("{}", *line);
      if (exhausted) spare.turnAway(acceptor->native_handle());
      if (errors.Pause().count() > 0) {
        pause.expires_after(errors.Pause());
        co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      }
      continue;
    }
    if (auto line = errors.Accepted(now)) LOG("{}", *line);
    accepted(std::move(socket), numbers->fetch_add(1));
  }
}

}  // namespace

Accepted Plain(NewFrontend newFrontend) {
  return [newFrontend = std::move(newFrontend)](Socket socket, std::uint64_t sequence) {
    Client::Serve(NewTcp(std::move(socket)), sequence, newFrontend);
  };
}

std::uint16_t Open(std::string_view host, std::string_view port, NewFrontend newFrontend) {
  return OpenWith(host, port, "", Plain(std::move(newFrontend)),
                  std::make_shared<std::atomic<std::uint64_t>>(0));
}

std::uint16_t OpenWith(std::string_view host, std::string_view port, std::string_view what,
                       Accepted accepted, Numbers numbers) {
  auto& context = event::Context();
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
  auto acceptor = std::make_unique<tcp::acceptor>(context);
  acceptor->open(endpoint.protocol(), ec);
  if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor->bind(endpoint, ec);
  if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    LOG("Error setting up listener: {}",
        fmt::format("listen tcp {}: {}", HostPort(endpoint), ec.message()));
    return 0;
  }
  LOG("Accepting {}connections on: {}", what, HostPort(endpoint));
  const auto bound = acceptor->local_endpoint(ec).port();
  asio::co_spawn(context, acceptLoop(std::move(acceptor), std::move(accepted), std::move(numbers)),
                 asio::detached);
  return bound;
}

}  // namespace comms
