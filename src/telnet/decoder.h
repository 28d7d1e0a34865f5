// The telnet input decoder: takes the bytes a client sends and separates the
// data from the telnet commands in it. Sequences may be split across reads
// at any byte. Not thread-safe: one decoder per connection, one caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace telnet {

// The longest subnegotiation body kept; a longer one is dropped whole.
inline constexpr std::size_t maxSubnegotiation = 8192;

// What the decoder finds besides data.
class Handler {
 public:
  virtual ~Handler() = default;
  // IAC and a one-byte command (NOP, GA, AYT, ...; any byte but the ones below).
  virtual void Command(std::uint8_t command) = 0;
  // IAC WILL, WONT, DO or DONT (`verb`) and its `option`.
  virtual void Negotiate(std::uint8_t verb, std::uint8_t option) = 0;
  // IAC SB `option` ... IAC SE, with IAC IAC in `body` undoubled.
  virtual void Subnegotiation(std::uint8_t option, std::string_view body) = 0;
};

class Decoder {
 public:
  // Decodes `bytes` in place: the data bytes move to the front, in order,
  // and their count is returned; commands go to `handler`. IAC IAC is one
  // data byte 255; CR NUL becomes CR LF, so it ends a line as CR LF does.
  // The bytes after the returned count are left as they were.
  std::size_t Feed(std::span<char> bytes, Handler& handler);

 private:
  enum class At : std::uint8_t { data, iac, verb, sbOption, sb, sbIac };
  // The byte after an IAC that is not IAC IAC.
  void afterIAC(std::uint8_t b, Handler& handler);
  // Adds `c` to the body unless it is full.
  void keep(char c);

  At at = At::data;
  bool afterCR = false;   // the last data byte was CR
  bool overlong = false;  // the body in progress passed maxSubnegotiation
  std::uint8_t verb = 0, option = 0;
  std::string body;  // the subnegotiation in progress; capacity at most maxSubnegotiation
};

}  // namespace telnet
