// TLS: the server context, the handshake and the transport a Client reads
// and writes through. OpenSSL reads and writes the (non-blocking) socket
// itself and the connection waits for the socket whenever it asks to, so a
// connection keeps no buffers of its own: Asio's SSL stream kept four of
// 17 KiB each, for as long as the connection lasted. With
// SSL_MODE_RELEASE_BUFFERS an idle connection holds little beyond its SSL.
#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <array>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <cerrno>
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

struct freeSsl {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};
using Ssl = std::unique_ptr<SSL, freeSsl>;

// What a failed SSL call means, from SSL_get_error's `kind` and the errno
// the call left. A peer that closes without close_notify truncates the stream,
// as Asio's stream said.
std::error_code failure(int kind, int sysErrno) {
  if (kind == SSL_ERROR_ZERO_RETURN) return asio::error::eof;
  if (kind == SSL_ERROR_SYSCALL && sysErrno != 0) return {sysErrno, std::system_category()};
  const unsigned long code = ERR_get_error();
  if (code == 0 || ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
    return asio::ssl::error::stream_truncated;
  }
  return {static_cast<int>(code), asio::error::get_ssl_category()};
}

// Waits until the socket has input (or its end) for OpenSSL to read. A peek
// rather than a wait for readiness: Asio changes the epoll registration for
// every wait, but not for a receive, which it also tries at once.
asio::awaitable<void> readable(Socket& socket, asio::cancellation_slot slot, std::error_code& ec) {
  char first = 0;
  co_await socket.async_receive(
      asio::buffer(&first, 1), Socket::message_peek,
      asio::bind_cancellation_slot(slot, asio::redirect_error(asio::use_awaitable, ec)));
  // The end of input or an error is for OpenSSL's read to find and tell.
  if (ec != asio::error::operation_aborted) ec.clear();
}

// Calls `step` (an SSL call) until it succeeds (returns > 0), waiting for the
// socket whenever OpenSSL wants to read or write it; a signal on `slot`
// cancels the wait. On failure `ec` tells why.
template <typename Step>
asio::awaitable<void> drive(Socket& socket, SSL* ssl, Step step, asio::cancellation_slot slot,
                            std::error_code& ec) {
  for (;;) {
    ERR_clear_error();
    errno = 0;
    const int result = step();
    const int sysErrno = errno;
    if (result > 0) co_return;
    const int kind = SSL_get_error(ssl, result);
    if (kind != SSL_ERROR_WANT_READ && kind != SSL_ERROR_WANT_WRITE) {
      ec = failure(kind, sysErrno);
      co_return;
    }
    if (kind == SSL_ERROR_WANT_READ) {
      co_await readable(socket, slot, ec);
    } else {
      co_await socket.async_wait(
          Socket::wait_write,
          asio::bind_cancellation_slot(slot, asio::redirect_error(asio::use_awaitable, ec)));
    }
    if (ec) co_return;
  }
}

class tls final : public Transport {
 public:
  tls(Socket s, Ssl l) : socket(std::move(s)), ssl(std::move(l)) {}
  Socket& Lowest() override { return socket; }
  Kind Which() const override { return Kind::tls; }

  asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer into, asio::cancellation_slot slot,
                                        std::error_code& ec) override {
    std::size_t n = 0;
    // Nothing held back from an earlier record: wait for input first, which
    // saves a read that would find none.
    if (SSL_has_pending(ssl.get()) == 0) co_await readable(socket, slot, ec);
    if (ec) co_return 0;
    co_await drive(
        socket, ssl.get(), [&] { return SSL_read_ex(ssl.get(), into.data(), into.size(), &n); },
        slot, ec);
    // A peer that closes without close_notify has gone all the same.
    if (ec == asio::ssl::error::stream_truncated) ec = asio::error::eof;
    co_return ec ? 0 : n;
  }

  void Write(const std::vector<asio::const_buffer>& data, asio::cancellation_slot slot,
             Done done) override {
    asio::co_spawn(
        socket.get_executor(), writeAll(data, slot),
        [done = std::move(done)](const std::exception_ptr&, std::error_code ec) { done(ec); });
  }

  asio::awaitable<void> Finish(std::error_code, asio::cancellation_slot slot) override {
    // close_notify, then the peer's, as long as `slot` lets it wait.
    std::error_code ignored;
    co_await drive(
        socket, ssl.get(),
        [&] {
          const int sent = SSL_shutdown(ssl.get());
          return sent == 0 ? SSL_shutdown(ssl.get()) : sent;
        },
        slot, ignored);
  }

 private:
  // Up to `gathered` bytes of small pieces go out as one record, as Asio's
  // stream wrote them: copied into a buffer of the thread's, afresh for every
  // attempt (SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER), so an attempt that must
  // wait for the socket holds nothing.
  asio::awaitable<std::error_code> writeAll(std::vector<asio::const_buffer> data,
                                            asio::cancellation_slot slot) {
    std::error_code ec;
    std::size_t piece = 0, offset = 0;  // where the unwritten bytes start
    while (piece < data.size()) {
      if (offset == data[piece].size()) {  // an empty piece
        ++piece;
        offset = 0;
        continue;
      }
      std::size_t n = 0;
      co_await drive(
          socket, ssl.get(),
          [&] {
            const auto first = asio::buffer(data[piece] + offset);
            if (first.size() >= gathered || piece + 1 == data.size()) {
              return SSL_write_ex(ssl.get(), first.data(), first.size(), &n);
            }
            thread_local std::array<char, gathered> line;
            std::size_t size = asio::buffer_copy(asio::buffer(line), first);
            for (auto p = piece + 1; p < data.size() && size < line.size(); ++p) {
              size += asio::buffer_copy(asio::buffer(line) + size, data[p]);
            }
            return SSL_write_ex(ssl.get(), line.data(), size, &n);
          },
          slot, ec);
      if (ec) break;
      // Past the `n` bytes written.
      for (n += offset, offset = 0; piece < data.size() && n >= data[piece].size(); ++piece) {
        n -= data[piece].size();
      }
      offset = n;
    }
    co_return ec;
  }

  static constexpr std::size_t gathered = 8192;

  Socket socket;
  Ssl ssl;
};

std::shared_ptr<Quota> handshakes() {
  static const auto quota = Quota::New(maxHandshakes, config::Server.HandshakesPerHost);
  return quota;
}

asio::awaitable<void> handshake(std::shared_ptr<asio::ssl::context> context, Socket socket,
                                std::uint64_t sequence, NewFrontend newFrontend,
                                [[maybe_unused]] Quota::Ticket ticket) {  // held to the end
  const auto log = logging::NewConn(sequence);
  Ssl ssl(SSL_new(context->native_handle()));
  std::error_code ec;
  socket.non_blocking(true, ec);
  if (!ssl || SSL_set_fd(ssl.get(), static_cast<int>(socket.native_handle())) != 1) {
    ec = asio::error::no_memory;
  }
  if (!ec) {
    SSL_set_accept_state(ssl.get());
    asio::steady_timer limit(socket.get_executor());
    const auto stop = HandshakeDeadline(limit);
    co_await drive(
        socket, ssl.get(), [&] { return SSL_do_handshake(ssl.get()); }, stop->slot(), ec);
    limit.cancel();
  }
  if (ec) {
    CONNLOG(log, "TLS handshake failed: {}",
            ec == asio::error::operation_aborted ? "not finished in time" : ec.message());
    std::error_code ignored;
    socket.close(ignored);
    CONNLOG(log, "connection closed");
    co_return;
  }
  if (Dropped(socket, log)) co_return;
  Serve(std::make_unique<tls>(std::move(socket), std::move(ssl)), sequence, newFrontend);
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
  // A read never has to write nor a write to read: no renegotiation.
  SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION);
  // An idle connection gives its record buffers back; a session lasts as
  // long as its connection, so nothing is kept for resumption.
  SSL_CTX_set_mode(native, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE |
                               SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // A record comes in with one read, not two.
  SSL_CTX_set_read_ahead(native, 1);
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
