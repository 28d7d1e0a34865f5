// The metrics endpoint: a minimal HTTP/1.1 server that answers GET /metrics
// and closes each connection after one answer.
#include <fmt/format.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/streambuf.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <memory>
#include <string>

#include "config/settings.h"
#include "exec/pool.h"
#include "logging/log.h"
#include "server/watch.h"

namespace server {
namespace {

using asio::ip::tcp;
using namespace std::chrono_literals;

constexpr std::size_t maxRequest = 8192;  // the request line and headers
constexpr auto deadline = 5s;

std::string response(std::string_view status, std::string_view type, std::string_view body) {
  return fmt::format(
      "HTTP/1.1 {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
      status, type, body.size(), body);
}

// The answer to a request whose first line is `line`.
std::string answer(std::string_view line) {
  const auto space = line.find(' ');
  const auto method = line.substr(0, space);
  auto target = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  target = target.substr(0, target.find(' '));
  target = target.substr(0, target.find('?'));
  if (method != "GET" && method != "HEAD") {
    return response("405 Method Not Allowed", "text/plain; charset=utf-8", "GET only\n");
  }
  if (target != "/metrics") return response("404 Not Found", "text/plain; charset=utf-8", "Not found\n");
  auto text = response("200 OK", "text/plain; version=0.0.4; charset=utf-8", MetricsText());
  if (method == "HEAD") text.resize(text.find("\r\n\r\n") + 4);
  return text;
}

asio::awaitable<void> serve(tcp::socket socket) {
  asio::steady_timer timer(socket.get_executor());
  timer.expires_after(deadline);
  timer.async_wait([&socket](const std::error_code& ec) {
    std::error_code ignored;
    if (!ec) socket.close(ignored);
  });
  asio::streambuf request(maxRequest);
  std::error_code ec;
  co_await asio::async_read_until(socket, request, "\r\n\r\n",
                                  asio::redirect_error(asio::use_awaitable, ec));
  std::string reply;
  if (ec) {
    reply = response("400 Bad Request", "text/plain; charset=utf-8", "Bad request\n");
  } else {
    std::string head(asio::buffers_begin(request.data()), asio::buffers_end(request.data()));
    auto line = std::string_view(head).substr(0, head.find("\r\n"));
    reply = answer(line);
  }
  if (socket.is_open()) {
    co_await asio::async_write(socket, asio::buffer(reply),
                               asio::redirect_error(asio::use_awaitable, ec));
  }
  timer.cancel();
  std::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
}

asio::awaitable<void> acceptLoop(std::unique_ptr<tcp::acceptor> acceptor) {
  for (;;) {
    std::error_code ec;
    auto socket = co_await acceptor->async_accept(asio::make_strand(exec::Context()),
                                                  asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      LOG("Error accepting metrics connection: {}", ec.message());
      continue;
    }
    auto executor = socket.get_executor();
    asio::co_spawn(executor, serve(tcp::socket(std::move(socket))), asio::detached);
  }
}

}  // namespace

void ServeMetrics() {
  const auto& host = config::Stats.MetricsHost;
  const auto& port = config::Stats.MetricsPort;
  if (port.empty() || port == "0") return;
  auto& context = exec::Context();
  std::error_code ec;
  tcp::resolver resolver(context);
  const auto found = resolver.resolve(host, port, tcp::resolver::passive, ec);
  if (ec || found.empty()) {
    LOG("Error setting up metrics endpoint: {}:{}: {}", host, port,
        ec ? ec.message() : std::string("no address"));
    return;
  }
  const tcp::endpoint endpoint = *found.begin();
  auto acceptor = std::make_unique<tcp::acceptor>(context);
  acceptor->open(endpoint.protocol(), ec);
  if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor->bind(endpoint, ec);
  if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    LOG("Error setting up metrics endpoint: {}: {}", endpoint.address().to_string(), ec.message());
    return;
  }
  LOG("Serving metrics on: http://{}:{}/metrics", endpoint.address().to_string(),
      acceptor->local_endpoint(ec).port());
  asio::co_spawn(context, acceptLoop(std::move(acceptor)), asio::detached);
}

}  // namespace server
