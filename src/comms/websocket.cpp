// The web listener: the client page over HTTP, and the game over a
// WebSocket whose text messages are the client's lines or, with the telnet
// subprotocol, whose binary messages carry a telnet stream as TCP does.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comms/admission.h"
#include "comms/errors.h"
#include "comms/http.h"
#include "comms/line_reader.h"
#include "comms/secure.h"
#include "config/settings.h"
#include "logging/conn.h"
#include "text/text.h"
#include "web/frame.h"
#include "web/site.h"

namespace comms {
namespace {

// A message longer than a line can be is refused by the line reader ("You
// type too much."); one longer than this closes the connection.
constexpr std::size_t maxMessage = 4 * inputBuffer;

// The close code a connection ended with, as its error.
class closeCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "websocket"; }
  std::string message(int code) const override {
    return fmt::format("websocket closed with {}", code);
  }
};
const closeCategory closed;

std::error_code closedWith(web::CloseCode c) { return {static_cast<int>(c), closed}; }

// The close code that tells the page why its connection ends through
// `why`: whether to connect again by itself, and when.
web::CloseCode closeCodeFor(const std::error_code& why) {
  using web::CloseCode;
  if (why == errc::shutdown || why == errc::handOver) return CloseCode::GoingAway;
  if (why == errc::idleTimeout) return CloseCode::IdleTimeout;
  if (why == errc::noLease || why == errc::hostFull) return CloseCode::TryAgainLater;
  if (why == errc::fault) return CloseCode::InternalError;
  if (why == std::errc::connection_aborted) return CloseCode::TakenOver;
  return CloseCode::Normal;  // the player left
}

class websocket final : public Transport {
 public:
  websocket(Socket socket, std::string early, bool telnet)
      : wire(std::make_shared<state>(std::move(socket))), telnet(telnet) {
    take(early);
    web::Zero(early);
  }
  ~websocket() override { web::Zero(ready); }

  Socket& Lowest() override { return wire->socket; }
  Kind Which() const override { return Kind::websocket; }
  bool Telnet() const override { return telnet; }

  asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer into, asio::cancellation_slot slot,
                                        std::error_code& ec) override {
    std::array<char, inputBuffer> raw;
    for (;;) {
      if (!ready.empty()) {
        const std::size_t n = std::min(ready.size(), into.size());
        std::copy_n(ready.data(), n, static_cast<char*>(into.data()));
        std::fill_n(ready.begin(), n, '\0');
        ready.erase(0, n);
        co_return n;
      }
      if (ended) {
        ec = ended;
        co_return 0;
      }
      const auto n = co_await wire->socket.async_read_some(
          asio::buffer(raw),
          asio::bind_cancellation_slot(slot, asio::redirect_error(asio::use_awaitable, ec)));
      if (ec) co_return 0;
      take(std::string_view(raw.data(), n));
      std::fill_n(raw.begin(), n, '\0');
    }
  }

  void Write(const std::vector<asio::const_buffer>& data, asio::cancellation_slot slot,
             Done done) override {
    if (wire->closing) {
      asio::post(wire->socket.get_executor(),
                 [done = std::move(done)] { done(asio::error::shut_down); });
      return;
    }
    // One message per write, its pieces joined.
    std::string bytes;
    bytes.reserve(asio::buffer_size(data));
    for (const auto& b : data) bytes.append(static_cast<const char*>(b.data()), b.size());
    if (telnet) {
      wire->send(web::Encode(web::Opcode::Binary, bytes), std::move(done), slot);
      return;
    }
    if (!web::ValidUtf8(bytes)) bytes = web::ToValidUtf8(bytes);
    wire->send(web::Encode(web::Opcode::Text, bytes), std::move(done), slot);
  }

  asio::awaitable<void> Finish(std::error_code why, asio::cancellation_slot slot) override {
    if (wire->closing || wire->busy) co_return;
    wire->closing = true;
    const std::string frame = web::EncodeClose(closeCodeFor(why));
    std::error_code ignored;
    co_await asio::async_write(
        wire->socket, asio::buffer(frame),
        asio::bind_cancellation_slot(slot, asio::redirect_error(asio::use_awaitable, ignored)));
  }

 private:
  // The socket and the frames waiting to go out, shared with the handlers
  // of the writes in flight (a pong may still be on its way when the
  // client is gone). Strand only.
  struct state : std::enable_shared_from_this<state> {
    explicit state(Socket s) : socket(std::move(s)) {}
    struct out {
      std::string frame;
      Done done;  // empty for the transport's own frames
      asio::cancellation_slot slot;
      bool pong = false;
    };

    void send(std::string frame, Done done = {}, asio::cancellation_slot slot = {}) {
      queue.push_back({std::move(frame), std::move(done), slot});
      if (!busy) next();
    }

    // A pong waiting behind others answers only the latest ping, so a peer
    // that pings and never reads queues one pong at most.
    void pong(std::string_view payload) {
      auto frame = web::Encode(web::Opcode::Pong, payload);
      const bool waiting = queue.size() > (busy ? 1u : 0u);
      if (waiting && queue.back().pong) {
        queue.back().frame = std::move(frame);
        return;
      }
      queue.push_back({std::move(frame), {}, {}, true});
      if (!busy) next();
    }

    void next() {
      busy = !queue.empty();
      if (!busy) return;
      auto& o = queue.front();
      asio::async_write(socket, asio::buffer(o.frame),
                        asio::bind_cancellation_slot(
                            o.slot, [self = shared_from_this()](const std::error_code& ec,
                                                                std::size_t) { self->sent(ec); }));
    }

    void sent(const std::error_code& ec) {
      auto done = std::move(queue.front().done);
      queue.pop_front();
      if (ec) {
        closing = true;
        busy = false;
        for (auto& o : queue) {
          if (o.done) o.done(ec);
        }
        queue.clear();
      }
      if (done) done(ec);
      if (!ec) next();
    }

    Socket socket;
    std::deque<out> queue;  // queue.front() is in flight while busy
    bool busy = false;
    bool closing = false;  // a close frame has gone out or the socket failed: no more frames
  };

  // Decodes `bytes`: text messages become lines (binary ones give their
  // bytes as they are with the telnet subprotocol, which refuses text ones),
  // pings are answered, a close is answered and ends the input, a fault
  // closes with its code.
  void take(std::string_view bytes) {
    if (ended || bytes.empty()) return;
    messages.clear();
    auto failed = decoder.Feed(bytes, messages);
    for (auto& m : messages) {
      if (failed || ended) {
      } else if (m.op == (telnet ? web::Opcode::Binary : web::Opcode::Text)) {
        ready += m.payload;
        if (!telnet) ready += '\n';
      } else if (m.op == web::Opcode::Binary || m.op == web::Opcode::Text) {
        failed = web::CloseCode::Unsupported;
      } else if (m.op == web::Opcode::Ping) {
        if (!wire->closing) wire->pong(m.payload);
      } else if (m.op == web::Opcode::Close) {
        if (!wire->closing) wire->send(web::EncodeClose(web::CloseCode::Normal));
        wire->closing = true;
        ended = asio::error::eof;
      }
      web::Zero(m.payload);
    }
    if (failed && !ended) {
      if (!wire->closing) wire->send(web::EncodeClose(*failed));
      wire->closing = true;
      ended = closedWith(*failed);
    }
  }

  std::shared_ptr<state> wire;
  const bool telnet;  // the telnet subprotocol: binary messages carry a telnet stream
  web::Decoder decoder{web::Peer::Client, maxMessage};
  std::vector<web::Message> messages;
  std::string ready;      // decoded lines not yet read
  std::error_code ended;  // end of input: the peer's close or our refusal
};

// What the web listener serves: the page's files, and the origins whose
// pages may open the WebSocket. Immutable.
struct served {
  web::Site site;
  std::vector<std::string> origins;
};

asio::awaitable<void> serveHttp(std::shared_ptr<const served> page, Socket socket,
                                std::uint64_t sequence, NewFrontend newFrontend,
                                [[maybe_unused]] Quota::Ticket ticket) {  // held to the end
  const auto log = logging::NewConn(sequence);
  asio::steady_timer limit(socket.get_executor());
  const auto stop = HandshakeDeadline(limit);
  std::string head;
  web::Request req;
  std::size_t used = 0;
  std::error_code ec;
  const auto parsed = co_await ReadRequest(socket, head, req, used, stop->slot(), ec);
  web::Answer answer;
  if (!ec) {
    if (parsed == web::Parsed::Done) {
      answer = page->site.Respond(req, page->origins);
    } else {
      answer = web::Refuse(parsed == web::Parsed::Bad ? 400 : 431);
    }
    co_await asio::async_write(
        socket, asio::buffer(answer.bytes),
        asio::bind_cancellation_slot(stop->slot(), asio::redirect_error(asio::use_awaitable, ec)));
  }
  limit.cancel();
  if (ec || !answer.upgrade) {
    if (ec) {
      CONNLOG(log, "web request failed: {}",
              ec == asio::error::operation_aborted ? "not finished in time" : ec.message());
    } else if (answer.status >= 400) {
      CONNLOG(log, "web request refused: {} {} {}", answer.status, text::Quote(req.method),
              text::Quote(req.target));
    }
    std::error_code ignored;
    socket.shutdown(asio::socket_base::shutdown_send, ignored);
    socket.close(ignored);
    co_return;
  }
  if (Dropped(socket, log)) {
    web::Zero(head);
    co_return;
  }
  Serve(std::make_unique<websocket>(std::move(socket), head.substr(used), answer.telnet), sequence,
        newFrontend);
  web::Zero(head);
}

// The addresses of this machine's interfaces, for a listener on the
// any-address (0.0.0.0, ::).
std::vector<std::string> interfaceAddresses() {
  std::vector<std::string> out;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) != 0) return out;
  for (const ifaddrs* i = all; i; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const int family = i->ifa_addr->sa_family;
    const void* a = nullptr;
    if (family == AF_INET) {
      a = &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
    } else if (family == AF_INET6) {
      a = &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
    }
    if (a && ::inet_ntop(family, a, text, sizeof text)) out.emplace_back(text);
  }
  ::freeifaddrs(all);
  return out;
}

// The origins whose pages may open the WebSocket: Server.WebOrigins, or
// when it is empty the web listener's own on Server.Host.
std::vector<std::string> allowedOrigins() {
  if (!config::Server.WebOrigins.empty()) return config::Server.WebOrigins;
  const auto& host = config::Server.Host;
  std::error_code ec;
  const auto address = asio::ip::make_address(host, ec);
  if (ec || !address.is_unspecified()) return web::OwnOrigins(host, config::Server.WebPort.Text());
  std::vector<std::string> out;
  for (const auto& a : interfaceAddresses()) {
    for (auto& o : web::OwnOrigins(a, config::Server.WebPort.Text())) {
      if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(std::move(o));
    }
  }
  return out;
}

}  // namespace

Accepted WebAccepted(NewFrontend newFrontend, std::string_view pageDir) {
  std::vector<std::string> missing;
  auto page =
      std::make_shared<const served>(served{web::Site::Load(pageDir, missing), allowedOrigins()});
  for (const auto& m : missing) LOG("Web client file missing: {}/{}", pageDir, m);
  return [page, newFrontend = std::move(newFrontend)](Socket socket, std::uint64_t sequence) {
    auto ticket = TakeHandshake(socket, sequence);
    if (!ticket) return;
    auto executor = socket.get_executor();
    asio::co_spawn(executor,
                   serveHttp(page, std::move(socket), sequence, newFrontend, std::move(*ticket)),
                   asio::detached);
  };
}

}  // namespace comms
