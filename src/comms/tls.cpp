// TLS over Asio's SSL layer: the server context, the handshake and the
// transport a Client reads and writes through.
#include <fmt/format.h>
#include <openssl/ssl.h>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/ssl.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <filesystem>
#include <memory>
#include <utility>

#include "comms/address.h"
#include "comms/admission.h"
#include "comms/secure.h"
#include "config/settings.h"
#include "logging/conn.h"

namespace comms {
namespace {

using Stream = asio::ssl::stream<Socket>;

class tls final : public Transport {
 public:
  explicit tls(std::unique_ptr<Stream> s) : stream(std::move(s)) {}
  Socket& Lowest() override { return stream->next_layer(); }
  Kind Which() const override { return Kind::tls; }

  asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer into, asio::cancellation_slot slot,
                                        std::error_code& ec) override {
    const auto n = co_await stream->async_read_some(
        into, asio::bind_cancellation_slot(slot, asio::redirect_error(asio::use_awaitable, ec)));
    // A peer that closes without close_notify has gone all the same.
    if (ec == asio::ssl::error::stream_truncated) ec = asio::error::eof;
    co_return n;
  }

  void Write(const std::vector<asio::const_buffer>& data, asio::cancellation_slot slot,
             Done done) override {
    asio::async_write(
        *stream, data,
        asio::bind_cancellation_slot(
            slot, [done = std::move(done)](const std::error_code& ec, std::size_t) { done(ec); }));
  }

  asio::awaitable<void> Finish(std::error_code, asio::cancellation_slot slot) override {
    std::error_code ignored;
    co_await stream->async_shutdown(
        asio::bind_cancellation_slot(slot, asio::redirect_error(asio::use_awaitable, ignored)));
  }

 private:
  std::unique_ptr<Stream> stream;
};

std::shared_ptr<Quota> handshakes() {
  static const auto quota = Quota::New(maxHandshakes, config::Server.HandshakesPerHost);
  return quota;
}

asio::awaitable<void> handshake(std::shared_ptr<asio::ssl::context> context, Socket socket,
                                std::uint64_t sequence, NewFrontend newFrontend,
                                [[maybe_unused]] Quota::Ticket ticket) {  // held to the end
  const auto log = logging::NewConn(sequence);
  auto stream = std::make_unique<Stream>(std::move(socket), *context);
  asio::steady_timer limit(stream->get_executor());
  const auto stop = HandshakeDeadline(limit);
  std::error_code ec;
  co_await stream->async_handshake(
      Stream::server,
      asio::bind_cancellation_slot(stop->slot(), asio::redirect_error(asio::use_awaitable, ec)));
  limit.cancel();
  if (ec) {
    CONNLOG(log, "TLS handshake failed: {}",
            ec == asio::error::operation_aborted ? "not finished in time" : ec.message());
    std::error_code ignored;
    stream->next_layer().close(ignored);
    CONNLOG(log, "connection closed");
    co_return;
  }
  if (Dropped(stream->next_layer(), log)) co_return;
  Serve(std::make_unique<tls>(std::move(stream)), sequence, newFrontend);
}

}  // namespace

std::optional<Quota::Ticket> TakeHandshake(Socket& socket, std::uint64_t sequence) {
  const auto quota = handshakes();
  auto taken = quota->Take(RemoteAddress(socket), std::chrono::steady_clock::now());
  if (taken.ticket) {
    if (taken.report > 0) LOG("{} handshakes refused since the last report", taken.report);
    return std::move(taken.ticket);
  }
  const auto why = taken.fromOne ? fmt::format("{} under way from one address", quota->PerAddress())
                                 : fmt::format("{} under way", quota->Max());
  if (taken.report == 1) {
    CONNLOG(logging::NewConn(sequence), "handshake refused: {}", why);
  } else if (taken.report > 1) {
    CONNLOG(logging::NewConn(sequence), "handshake refused: {} ({} refused since the last report)",
            why, taken.report);
  }
  std::error_code ignored;
  socket.close(ignored);
  return std::nullopt;
}

bool Dropped(Socket& socket, const logging::Conn& log) {
  if (Accepting()) return false;
  CONNLOG(log, "handshake dropped: the server is stopping");
  std::error_code ignored;
  socket.close(ignored);
  CONNLOG(log, "connection closed");
  return true;
}

std::shared_ptr<asio::cancellation_signal> Deadline(asio::steady_timer& timer,
                                                    std::chrono::steady_clock::duration after) {
  auto stop = std::make_shared<asio::cancellation_signal>();
  timer.expires_after(after);
  timer.async_wait([stop](const std::error_code& ec) {
    if (!ec) stop->emit(asio::cancellation_type::terminal);
  });
  return stop;
}

std::shared_ptr<asio::cancellation_signal> HandshakeDeadline(asio::steady_timer& timer) {
  return Deadline(timer, std::min<std::chrono::steady_clock::duration>(handshakeLimit,
                                                                       config::Server.IdleTimeout));
}

Accepted TlsAccepted(NewFrontend newFrontend) {
  namespace ssl = asio::ssl;
  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                       ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                       ssl::context::single_dh_use);
  SSL_CTX* native = context->native_handle();
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  // An idle connection gives its record buffers back; a session lasts as
  // long as its connection, so nothing is kept for resumption.
  SSL_CTX_set_mode(native, SSL_MODE_RELEASE_BUFFERS);
  SSL_CTX_set_session_cache_mode(native, SSL_SESS_CACHE_OFF);
  SSL_CTX_set_num_tickets(native, 0);
  const auto dir = std::filesystem::path(config::Server.DataDir);
  const auto cert = (dir / config::Server.TLSCert).string();
  const auto key = (dir / config::Server.TLSKey).string();
  std::error_code ec;
  context->use_certificate_chain_file(cert, ec);
  if (ec) {
    LOG("Error setting up TLS: {}: {}", cert, ec.message());
    return {};
  }
  context->use_private_key_file(key, ssl::context::pem, ec);
  if (!ec && SSL_CTX_check_private_key(native) != 1) ec = asio::error::invalid_argument;
  if (ec) {
    LOG("Error setting up TLS: {}: {}", key, ec.message());
    return {};
  }
  return [context, newFrontend = std::move(newFrontend)](Socket socket, std::uint64_t sequence) {
    auto ticket = TakeHandshake(socket, sequence);
    if (!ticket) return;
    auto executor = socket.get_executor();
    asio::co_spawn(executor,
                   handshake(context, std::move(socket), sequence, newFrontend, std::move(*ticket)),
                   asio::detached);
  };
}

}  // namespace comms
