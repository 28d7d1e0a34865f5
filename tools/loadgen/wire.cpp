/*
 * Converts a load client's text to wire bytes and back using strings alone, leaving the socket I/O
 * to the caller. Start gives the opening bytes where a protocol has a handshake, Receive advances
 * that handshake and then yields decoded text along with replies to send, and Send encodes
 * outgoing text. Each connection needs its own object, since handshake progress and partial input
 * live in it, while the TLS objects share one context.
 */
#include "wire.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <vector>

#include "web/frame.h"

namespace loadgen {
namespace {

class plain final : public Wire {
 public:
  bool Receive(std::string_view in, std::string& text, std::string&, std::string&) override {
    text.append(in);
    return true;
  }
  void Send(std::string_view text, std::string& out) override { out.append(text); }
};

// Built on the first call and kept for the life of the process; the static initializer runs once
// even if threads race to it.
SSL_CTX* clientContext() {
  static SSL_CTX* const ctx = [] {
    SSL_CTX* c = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
    SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
    return c;
  }();
  return ctx;
}

// TLS through memory BIOs: the socket stays the loop's.
class tls final : public Wire {
 public:
  tls() : ssl(SSL_new(clientContext())), in(BIO_new(BIO_s_mem())), out(BIO_new(BIO_s_mem())) {
    // Hands both BIOs to ssl, which reads from in and writes to out, so the destructor frees ssl
    // alone.
    SSL_set_bio(ssl, in, out);
    SSL_set_connect_state(ssl);
  }
  ~tls() override { SSL_free(ssl); }

  std::string Start() override {
    std::string bytes;
    // The result is ignored because no server bytes exist yet: the call leaves the ClientHello in
    // out and stops, wanting input.
    SSL_do_handshake(ssl);
    drain(bytes);
    return bytes;
  }

  bool Receive(std::string_view wire, std::string& text, std::string& back,
               std::string& error) override {
    BIO_write(in, wire.data(), static_cast<int>(wire.size()));
    if (!ready) {
      const int r = SSL_do_handshake(ssl);
      // WANT_READ only means that in ran dry partway through the handshake, so the next Receive
      // resumes it.
      if (r != 1 && SSL_get_error(ssl, r) != SSL_ERROR_WANT_READ) return failed(error);
      ready = r == 1;
      // Held text can be encrypted only now; the drain below sends it after the last handshake
      // bytes.
      if (ready && !held.empty()) {
        write(held);
        held.clear();
      }
    }
    char buf[16384];
    // Runs in the same call that completes the handshake, since those bytes may already include
    // application data.
    for (int n; ready && (n = SSL_read(ssl, buf, sizeof buf)) > 0;) text.append(buf, n);
    drain(back);
    return true;
  }

  void Send(std::string_view text, std::string& wire) override {
    if (!ready) {
      held.append(text);
      return;
    }
    write(text);
    drain(wire);
  }

 private:
  void write(std::string_view text) { SSL_write(ssl, text.data(), static_cast<int>(text.size())); }
  void drain(std::string& to) {
    char buf[16384];
    for (int n; (n = BIO_read(out, buf, sizeof buf)) > 0;) to.append(buf, n);
  }
  bool failed(std::string& error) {
    char why[256];
    ERR_error_string_n(ERR_get_error(), why, sizeof why);
    error = std::string("TLS handshake: ") + why;
    return false;
  }

  SSL* ssl;
  BIO* in;   // owned by ssl
  BIO* out;  // owned by ssl
  bool ready = false;
  std::string held;  // lines sent before the handshake finished
};

class websocket final : public Wire {
 public:
  explicit websocket(std::string_view host) : host(host) {}

  std::string Start() override {
    return "GET /ws HTTP/1.1\r\nHost: " + host +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
           "Sec-WebSocket-Key: bG9hZGdlbiBjbGllbnQhIQ==\r\n\r\n";
  }

  bool Receive(std::string_view wire, std::string& text, std::string& back,
               std::string& error) override {
    if (!upgraded) {
      // The reply may arrive split across reads, so it collects here until the blank line shows
      // up.
      head.append(wire);
      const auto end = head.find("\r\n\r\n");
      if (end == std::string::npos) return true;
      if (!head.starts_with("HTTP/1.1 101 ")) {
        error = "no upgrade: " + head.substr(0, head.find('\r'));
        return false;
      }
      upgraded = true;
      // Frames can follow the headers in the same read: with the blank line found at 120 in 130
      // bytes, the last 6 are decoded now. They are copied before head is cleared, and the
      // recursion goes one level deep because upgraded is already set.
      const std::string rest = head.substr(end + 4);
      head.clear();
      return Receive(rest, text, back, error);
    }
    messages.clear();
    if (const auto code = decoder.Feed(wire, messages)) {
      error = "bad frame from the server: " + std::to_string(static_cast<int>(*code));
      return false;
    }
    for (const auto& m : messages) {
      if (m.op == web::Opcode::Text) text += m.payload;
      if (m.op == web::Opcode::Ping) back += web::Encode(web::Opcode::Pong, m.payload, mask);
      // Text from messages ahead of the close has already been appended when this returns false.
      if (m.op == web::Opcode::Close) {
        error = "closed by the server";
        return false;
      }
    }
    return true;
  }

  void Send(std::string_view text, std::string& wire) override {
    // The newline ends a message and is not sent: "a\nb\n" becomes two frames, "a" and "b".
    for (auto lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
      wire += web::Encode(web::Opcode::Text, text.substr(0, lf), mask);
      text.remove_prefix(lf + 1);
    }
  }

 private:
  static constexpr web::Mask mask = {0x4C, 0x6F, 0x61, 0x64};
  std::string host;
  bool upgraded = false;
  std::string head;
  web::Decoder decoder{web::Peer::Server, 1 << 24};
  std::vector<web::Message> messages;
};

}  // namespace

std::unique_ptr<Wire> NewWire(WireKind kind, std::string_view host) {
  switch (kind) {
    case WireKind::Tls:
      return std::make_unique<tls>();
    case WireKind::Web:
      return std::make_unique<websocket>(host);
    case WireKind::Plain:
      break;
  }
  return std::make_unique<plain>();
}

}  // namespace loadgen
