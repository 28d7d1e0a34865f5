// Terminals that reach the server another way: over TLS, and over a
// WebSocket as the browser page does. Each shows what arrives exactly as a
// plain terminal would, so every harness helper works with them.
#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "comms/testing.h"
#include "web/frame.h"

namespace e2e {

class TlsTerminal final : public comms::testing::Terminal {
 public:
  // Connects to 127.0.0.1:`port` and completes a TLS handshake (any
  // certificate is accepted) within five seconds, offering versions from
  // `minVersion` to `maxVersion` (0: the library's own bounds); Connected()
  // tells whether both worked.
  explicit TlsTerminal(std::uint16_t port, int minVersion = 0, int maxVersion = 0);
  ~TlsTerminal() override;

  bool Send(std::string_view bytes) override;
  // The protocol version agreed, "TLSv1.3" or "TLSv1.2".
  std::string Version() const;

 protected:
  long receive(char* buf, std::size_t size) override;
  bool buffered() const override;

 private:
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;
};

class WebTerminal final : public comms::testing::Terminal {
 public:
  // Connects to 127.0.0.1:`port`, asks for the WebSocket at /ws with
  // `origin` (none when empty) and the Host header `host` (empty:
  // 127.0.0.1:`port`) and reads the answer's head: Status() is its status
  // code, 0 when none came. Connected() only after a 101. With `protocols`
  // the request offers those subprotocols (Sec-WebSocket-Protocol).
  explicit WebTerminal(std::uint16_t port, std::string_view origin = "", std::string_view host = "",
                       std::string_view protocols = "");

  int Status() const { return status; }
  // The subprotocol the server chose; empty for none.
  const std::string& Protocol() const { return protocol; }
  // Without a subprotocol: sends each line of `bytes` (up to a line feed,
  // which is left out) as one masked text message; a line without its line
  // feed waits for the rest. With one: all of `bytes` as one binary message.
  bool Send(std::string_view bytes) override;
  // Sends one masked frame of `op` with `payload`.
  bool SendFrame(web::Opcode op, std::string_view payload);
  // The code of the close frame the server sent, once one has come.
  std::optional<std::uint16_t> CloseCode() const { return closeCode; }
  // Payloads of the pongs that came, joined.
  const std::string& Pongs() const { return pongs; }

 protected:
  long receive(char* buf, std::size_t size) override;

 private:
  int status = 0;
  std::string protocol;
  std::string partial;  // a line not yet ended
  web::Decoder decoder{web::Peer::Server, 1 << 20};
  std::optional<std::uint16_t> closeCode;
  std::string pongs;
};

}  // namespace e2e
