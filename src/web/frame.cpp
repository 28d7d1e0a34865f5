#include "web/frame.h"

#include <algorithm>

namespace web {
namespace {

constexpr std::size_t maxControl = 125;

bool isControl(std::uint8_t op) { return op >= 8; }
bool known(std::uint8_t op) { return op <= 2 || (op >= 8 && op <= 10); }

// Close codes a peer may send: the defined ones, and those for libraries
// (3000-3999) and applications (4000-4999).
bool validCloseCode(std::uint16_t c) {
  return (c >= 1000 && c <= 1003) || (c >= 1007 && c <= 1014) || (c >= 3000 && c <= 4999);
}

// Length of the well-formed UTF-8 sequence at the front of `s`; 0 if none.
std::size_t sequence(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

Decoder::Decoder(Peer p, std::size_t max) : peer(p), maxMessage(max) {}

Decoder::~Decoder() {
  std::fill(held.begin(), held.end(), 0);
  Zero(message);
}

std::optional<CloseCode> Decoder::Feed(std::string_view bytes, std::vector<Message>& out) {
  if (failed || closed) return failed;
  held.insert(held.end(), bytes.begin(), bytes.end());
  while (!failed && !closed && frame(out)) {
  }
  if (failed || closed) {
    std::fill(held.begin(), held.end(), 0);
    held.clear();
  }
  return failed;
}

bool Decoder::frame(std::vector<Message>& out) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(held[i]); };
  if (held.size() < 2) return false;
  const bool fin = at(0) & 0x80;
  const std::uint8_t op = at(0) & 0x0F;
  const bool masked = at(1) & 0x80;
  std::uint64_t length = at(1) & 0x7F;
  if ((at(0) & 0x70) != 0 || !known(op) || masked != (peer == Peer::Client) ||
      (isControl(op) && (!fin || length > maxControl))) {
    failed = CloseCode::ProtocolError;
    return false;
  }
  std::size_t header = 2;
  if (length == 126 || length == 127) {
    const std::size_t extra = length == 126 ? 2 : 8;
    if (held.size() < header + extra) return false;
    length = 0;
    for (std::size_t i = 0; i < extra; ++i) length = (length << 8) | at(header + i);
    header += extra;
    if (length >> 63) {
      failed = CloseCode::ProtocolError;
      return false;
    }
  }
  if (!isControl(op)) {
    if ((op == 0) != fragmented.has_value()) {
      failed = CloseCode::ProtocolError;  // a continuation of nothing, or a message inside one
      return false;
    }
    if (length > maxMessage - message.size()) {
      failed = CloseCode::TooBig;
      return false;
    }
  }
  const std::size_t maskAt = header;
  if (masked) header += 4;
  if (held.size() < header + length) return false;

  std::string payload(held.begin() + static_cast<std::ptrdiff_t>(header),
                      held.begin() + static_cast<std::ptrdiff_t>(header + length));
  if (masked) {
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= held[maskAt + i % 4];
  }
  // Input may hold a password: nothing of it stays behind.
  const std::size_t used = header + length;
  std::copy(held.begin() + static_cast<std::ptrdiff_t>(used), held.end(), held.begin());
  std::fill(held.end() - static_cast<std::ptrdiff_t>(used), held.end(), 0);
  held.resize(held.size() - used);

  if (isControl(op)) {
    if (op == static_cast<std::uint8_t>(Opcode::Close)) {
      if (payload.size() == 1 ||
          (payload.size() >= 2 && !validCloseCode(CloseCodeOf({Opcode::Close, payload})))) {
        failed = CloseCode::ProtocolError;
        return false;
      }
      if (payload.size() > 2 && !ValidUtf8(std::string_view(payload).substr(2))) {
        failed = CloseCode::InvalidData;
        return false;
      }
      closed = true;
    }
    out.push_back({static_cast<Opcode>(op), std::move(payload)});
    return true;
  }
  if (op != 0) fragmented = static_cast<Opcode>(op);
  message += payload;
  Zero(payload);
  if (!fin) return true;
  if (*fragmented == Opcode::Text && !ValidUtf8(message)) {
    failed = CloseCode::InvalidData;
    return false;
  }
  out.push_back({*fragmented, std::move(message)});
  message.clear();
  fragmented.reset();
  return true;
}

std::string Encode(Opcode op, std::string_view payload, std::optional<Mask> mask) {
  std::string f;
  f.reserve(payload.size() + 14);
  f += static_cast<char>(0x80 | static_cast<std::uint8_t>(op));
  const char maskBit = mask ? '\x80' : '\0';
  const std::uint64_t n = payload.size();
  if (n < 126) {
    f += static_cast<char>(maskBit | static_cast<char>(n));
  } else {
    const int bytes = n <= 0xFFFF ? 2 : 8;
    f += static_cast<char>(maskBit | (bytes == 2 ? 126 : 127));
    for (int i = bytes - 1; i >= 0; --i) f += static_cast<char>((n >> (8 * i)) & 0xFF);
  }
  if (!mask) return f.append(payload);
  f.append(mask->begin(), mask->end());
  for (std::size_t i = 0; i < payload.size(); ++i) {
    f += static_cast<char>(payload[i] ^ static_cast<char>((*mask)[i % 4]));
  }
  return f;
}

std::string EncodeClose(CloseCode code, std::optional<Mask> mask) {
  const auto c = static_cast<std::uint16_t>(code);
  const char payload[] = {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  return Encode(Opcode::Close, std::string_view(payload, 2), mask);
}

std::uint16_t CloseCodeOf(const Message& close) {
  if (close.payload.size() < 2) return static_cast<std::uint16_t>(CloseCode::NoStatus);
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(close.payload[0]) << 8 |
                                    static_cast<std::uint8_t>(close.payload[1]));
}

bool ValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const auto n = sequence(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

std::string ToValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const auto n = sequence(s);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      s.remove_prefix(1);
    } else {
      out.append(s.substr(0, n));
      s.remove_prefix(n);
    }
  }
  return out;
}

void Zero(std::string& s) {
  std::fill(s.begin(), s.end(), '\0');
  s.clear();
}

}  // namespace web
