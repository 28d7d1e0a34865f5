// Reading HTTP requests, and the endpoints outside the game that answer one
// request per connection (the metrics).
#include "comms/http.h"

#include <array>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <memory>
#include <utility>

#include "comms/comms.h"
#include "comms/listener.h"
#include "comms/quota.h"
#include "comms/secure.h"
#include "logging/log.h"
#include "web/site.h"

namespace comms {
namespace {

// Time to send a request and take in its answer.
constexpr auto requestLimit = std::chrono::seconds(5);

asio::awaitable<void> answer(Socket socket, HttpRespond respond,
                             [[maybe_unused]] Quota::Ticket ticket) {  // held to the end
  asio::steady_timer limit(socket.get_executor());
  const auto stop = Deadline(limit, requestLimit);
  std::string head;
  web::Request req;
  std::size_t used = 0;
  std::error_code ec;
  const auto parsed = co_await ReadRequest(socket, head, req, used, stop->slot(), ec);
  if (!ec) {
    const std::string reply = parsed == web::Parsed::Done
                                  ? respond(req)
                                  : web::Refuse(parsed == web::Parsed::Bad ? 400 : 431).bytes;
    co_await asio::async_write(
        socket, asio::buffer(reply),
        asio::bind_cancellation_slot(stop->slot(), asio::redirect_error(asio::use_awaitable, ec)));
  }
  limit.cancel();
  std::error_code ignored;
  socket.shutdown(asio::socket_base::shutdown_both, ignored);
  socket.close(ignored);
}

}  // namespace

asio::awaitable<web::Parsed> ReadRequest(Socket& socket, std::string& head, web::Request& req,
                                         std::size_t& used, asio::cancellation_slot slot,
                                         std::error_code& ec) {
  std::array<char, 2048> buf;
  auto parsed = web::Parsed::Incomplete;
  while (parsed == web::Parsed::Incomplete) {
    const auto n = co_await socket.async_read_some(
        asio::buffer(buf),
        asio::bind_cancellation_slot(slot, asio::redirect_error(asio::use_awaitable, ec)));
    if (ec) co_return web::Parsed::Incomplete;
    head.append(buf.data(), n);
    parsed = web::ParseRequest(head, req, used);
  }
  co_return parsed;
}

std::uint16_t ServeHttp(std::string_view host, std::string_view port, std::string_view what,
                        HttpRespond respond) {
  const auto quota = Quota::New(maxHttpConnections, 0);
  const std::string busy =
      web::Response(503, "text/plain; charset=utf-8", "Too many connections.\n");
  auto accepted = [quota, respond = std::move(respond), what = std::string(what), busy](
                      Socket socket, std::uint64_t) {
    auto taken = quota->Take({}, std::chrono::steady_clock::now());
    if (!taken.ticket) {
      if (taken.report == 1) {
        LOG("{}connection refused: {} under way", what, quota->Max());
      } else if (taken.report > 1) {
        LOG("{}connection refused: {} under way ({} refused since the last report)", what,
            quota->Max(), taken.report);
      }
      SendNow(socket.native_handle(), busy);
      std::error_code ignored;
      socket.close(ignored);
      return;
    }
    if (taken.report > 0) LOG("{} {}connections refused since the last report", taken.report, what);
    auto executor = socket.get_executor();
    asio::co_spawn(executor, answer(std::move(socket), respond, std::move(*taken.ticket)),
                   asio::detached);
  };
  return OpenWith(host, port, what, std::move(accepted),
                  std::make_shared<std::atomic<std::uint64_t>>(0), busy);
}

}  // namespace comms
