// How a load client's bytes travel: as they are, inside TLS, or in
// WebSocket frames (one text message per line, as the browser page sends).
// Each works on buffers, so the epoll loop stays the same for all three.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace loadgen {

enum class WireKind { Plain, Tls, Web };

class Wire {
 public:
  virtual ~Wire() = default;
  // Bytes to send as soon as the connection is up (a ClientHello, the
  // upgrade request).
  virtual std::string Start() { return {}; }
  // Takes wire bytes `in`: appends what they carry to `plain` and what must
  // be sent back to `out`. False, with `error`, when the connection cannot
  // go on.
  virtual bool Receive(std::string_view in, std::string& plain, std::string& out,
                       std::string& error) = 0;
  // Appends `plain` to `out` as wire bytes; held back while a handshake is
  // under way.
  virtual void Send(std::string_view plain, std::string& out) = 0;
};

// `host` is what the WebSocket request names in its Host header.
std::unique_ptr<Wire> NewWire(WireKind kind, std::string_view host);

}  // namespace loadgen
