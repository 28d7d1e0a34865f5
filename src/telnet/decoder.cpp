#include "telnet/decoder.h"

#include "telnet/codes.h"

namespace telnet {

void Decoder::afterIAC(std::uint8_t b, Handler& handler) {
  if (b >= WILL && b <= DONT) {
    verb = b;
    at = At::verb;
  } else if (b == SB) {
    at = At::sbOption;
  } else {
    at = At::data;
    handler.Command(b);
  }
}

void Decoder::keep(char c) {
  if (body.size() < maxSubnegotiation) {
    body += c;
  } else {
    overlong = true;
  }
}

std::size_t Decoder::Feed(std::span<char> bytes, Handler& handler) {
  std::size_t out = 0;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    switch (at) {
      case At::data:
      case At::iac:
        if (at == At::data && b == IAC) {
          at = At::iac;
        } else if (at == At::data || b == IAC) {
          at = At::data;
          const char d = afterCR && c == '\0' ? '\n' : c;
          afterCR = d == '\r';
          bytes[out++] = d;
        } else {
          afterIAC(b, handler);
        }
        break;
      case At::verb:
        at = At::data;
        handler.Negotiate(verb, b);
        break;
      case At::sbOption:
        option = b;
        body.clear();
        overlong = false;
        at = At::sb;
        break;
      case At::sb:
        if (b == IAC) {
          at = At::sbIac;
        } else {
          keep(c);
        }
        break;
      case At::sbIac:
        if (b == IAC) {
          keep(c);
          at = At::sb;
        } else if (b == SE) {
          at = At::data;
          if (!overlong) handler.Subnegotiation(option, body);
          body.clear();
        } else {
          // A subnegotiation that lost its IAC SE is dropped; this IAC
          // begins the next command.
          body.clear();
          afterIAC(b, handler);
        }
        break;
    }
  }
  return out;
}

}  // namespace telnet
