#include "tests/e2e/terminals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>

#include <vector>

namespace e2e {
namespace {

constexpr web::Mask mask = {0x12, 0x34, 0x56, 0x78};

void timeouts(int fd, int seconds) {
  timeval tv{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

TlsTerminal::TlsTerminal(std::uint16_t port, int minVersion, int maxVersion) : Terminal(port) {
  if (!Connected()) return;
  // OpenSSL writes with write(2): a server that closed the connection at
  // once (a refused handshake) must fail the write, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  ctx = SSL_CTX_new(TLS_client_method());
  if (minVersion != 0) {
    // Old versions are off at the default security level on this side too.
    SSL_CTX_set_security_level(ctx, 0);
    SSL_CTX_set_min_proto_version(ctx, minVersion);
  }
  if (maxVersion != 0) SSL_CTX_set_max_proto_version(ctx, maxVersion);
  // Non-application records (session tickets) return to the poll loop.
  SSL_CTX_clear_mode(ctx, SSL_MODE_AUTO_RETRY);
  ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  timeouts(fd, 5);
  if (SSL_connect(ssl) != 1) {
    Close();
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

TlsTerminal::~TlsTerminal() {
  if (ssl) SSL_free(ssl);
  if (ctx) SSL_CTX_free(ctx);
}

bool TlsTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (SSL_get_error(ssl, n) != SSL_ERROR_WANT_WRITE) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 5000) <= 0) return false;
  }
  return true;
}

std::string TlsTerminal::Version() const { return ssl ? SSL_get_version(ssl) : ""; }

long TlsTerminal::receive(char* buf, std::size_t size) {
  const int n = SSL_read(ssl, buf, static_cast<int>(size));
  if (n > 0) return n;
  const int e = SSL_get_error(ssl, n);
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return nothingYet;
  return e == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

bool TlsTerminal::buffered() const { return ssl && SSL_pending(ssl) > 0; }

WebTerminal::WebTerminal(std::uint16_t port, std::string_view origin, std::string_view host,
                         std::string_view protocols)
    : Terminal(port) {
  if (!Connected()) return;
  std::string request =
      "GET /ws HTTP/1.1\r\nHost: " +
      (host.empty() ? "127.0.0.1:" + std::to_string(port) : std::string(host)) +
      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  if (!origin.empty()) request += "Origin: " + std::string(origin) + "\r\n";
  if (!protocols.empty()) request += "Sec-WebSocket-Protocol: " + std::string(protocols) + "\r\n";
  timeouts(fd, 5);
  if (!SendRaw(request + "\r\n")) {
    Close();
    return;
  }
  std::string head;
  char c;
  while (head.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1) head += c;
  if (head.starts_with("HTTP/1.1 ")) status = std::stoi(head.substr(9, 3));
  constexpr std::string_view chosen = "\r\nSec-WebSocket-Protocol: ";
  if (const auto at = head.find(chosen); at != std::string::npos) {
    const auto from = at + chosen.size();
    protocol = head.substr(from, head.find("\r\n", from) - from);
  }
  if (status != 101) Close();
}

bool WebTerminal::Send(std::string_view bytes) {
  if (!protocol.empty()) return SendFrame(web::Opcode::Binary, bytes);
  partial += bytes;
  for (auto lf = partial.find('\n'); lf != std::string::npos; lf = partial.find('\n')) {
    if (!SendFrame(web::Opcode::Text, std::string_view(partial).substr(0, lf))) return false;
    partial.erase(0, lf + 1);
  }
  return true;
}

bool WebTerminal::SendFrame(web::Opcode op, std::string_view payload) {
  return SendRaw(web::Encode(op, payload, mask));
}

long WebTerminal::receive(char* buf, std::size_t size) {
  const auto n = ::recv(fd, buf, size, 0);
  if (n <= 0) return n;
  std::vector<web::Message> got;
  if (decoder.Feed(std::string_view(buf, static_cast<std::size_t>(n)), got)) return -1;
  std::string shown;
  for (const auto& m : got) {
    if (m.op == web::Opcode::Text || m.op == web::Opcode::Binary) shown += m.payload;
    if (m.op == web::Opcode::Pong) pongs += m.payload;
    if (m.op == web::Opcode::Close) closeCode = web::CloseCodeOf(m);
  }
  arrived(shown);
  return closeCode ? 0 : nothingYet;
}

}  // namespace e2e
