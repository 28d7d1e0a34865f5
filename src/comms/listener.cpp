#include "comms/listener.h"

#include <fmt/format.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>
#include <string>
#include <utility>

#include "event/pool.h"
#include "logging/log.h"

namespace comms {
namespace {

using asio::ip::tcp;

asio::awaitable<void> acceptLoop(std::unique_ptr<tcp::acceptor> acceptor, NewFrontend newFrontend) {
  for (std::uint64_t sequence = 0;;) {
    auto strand = asio::make_strand(event::Context());
    std::error_code ec;
    auto socket =
        co_await acceptor->async_accept(strand, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      LOG("Error accepting connection: {}", ec.message());
      continue;
    }
    Client::Serve(std::move(socket), sequence++, newFrontend);
  }
}

}  // namespace

std::uint16_t Open(std::string_view host, std::string_view port, NewFrontend newFrontend) {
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
  LOG("Accepting connections on: {}", HostPort(endpoint));
  const auto bound = acceptor->local_endpoint(ec).port();
  asio::co_spawn(context, acceptLoop(std::move(acceptor), std::move(newFrontend)), asio::detached);
  return bound;
}

}  // namespace comms
