// WebSocket frames: a decoder that turns the bytes of one direction into
// whole messages and control frames, checking every rule of the framing,
// and the encoder. Pure: bytes in, messages out.
//
// Thread safety: a Decoder belongs to one connection; no locking.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

enum class Opcode : std::uint8_t {
  Continuation = 0,
  Text = 1,
  Binary = 2,
  Close = 8,
  Ping = 9,
  Pong = 10,
};

// The close codes this system sends.
enum class CloseCode : std::uint16_t {
  Normal = 1000,
  GoingAway = 1001,
  ProtocolError = 1002,
  Unsupported = 1003,  // a message of the kind (text, binary) the connection does not carry
  NoStatus = 1005,     // never sent: a close frame without a code
  InvalidData = 1007,  // text that is not UTF-8
  TooBig = 1009,
  InternalError = 1011,
  TryAgainLater = 1013,  // the server is full
  IdleTimeout = 4000,    // this system's own: the player typed nothing for too long
  TakenOver = 4001,      // ... the same character was entered from another connection
};

struct Message {
  Opcode op;            // Text or Binary (fragments joined), Close, Ping or Pong
  std::string payload;  // Close: the code (2 bytes, big-endian) then the reason
};

// Whose frames a decoder reads: a server's peer masks every frame, a
// client's peer never does.
enum class Peer { Client, Server };

using Mask = std::array<std::uint8_t, 4>;

class Decoder {
 public:
  // `maxMessage`: bytes one message may carry, its fragments joined.
  Decoder(Peer peer, std::size_t maxMessage);
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder();

  // Decodes `bytes`, appending each complete message to `out`. Returns the
  // code to close with when they break the protocol; from then on every
  // call returns that code and decodes nothing. After a Close message the
  // rest is ignored. Input held between calls is zeroed once used.
  std::optional<CloseCode> Feed(std::string_view bytes, std::vector<Message>& out);

 private:
  // One frame from the front of `held`, if whole: false when more is needed.
  bool frame(std::vector<Message>& out);

  const Peer peer;
  const std::size_t maxMessage;
  std::vector<char> held;            // bytes of an incomplete frame
  std::optional<Opcode> fragmented;  // the opcode of a message still in fragments
  std::string message;               // its payload so far
  std::optional<CloseCode> failed;
  bool closed = false;  // a Close message was decoded
};

// One final frame of `op` carrying `payload`; masked with `mask` when
// given (every frame a client sends is masked).
std::string Encode(Opcode op, std::string_view payload, std::optional<Mask> mask = {});
std::string EncodeClose(CloseCode code, std::optional<Mask> mask = {});

// The code of a Close message; NoStatus when it carries none.
std::uint16_t CloseCodeOf(const Message& close);

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or code
// points above U+10FFFF).
bool ValidUtf8(std::string_view s);
// `s` with every byte that is not part of a well-formed sequence replaced
// by U+FFFD, so that it can travel in a text frame.
std::string ToValidUtf8(std::string_view s);

// Overwrites every byte of `s` with zero and empties it.
void Zero(std::string& s);

}  // namespace web
