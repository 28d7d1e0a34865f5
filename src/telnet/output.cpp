#include "telnet/output.h"

#include "telnet/codes.h"

namespace telnet {

std::string DoubledIAC(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (const char c : data) {
    out += c;
    if (c == static_cast<char>(IAC)) out += c;
  }
  return out;
}

std::string Framed(std::uint8_t option, std::string_view body) {
  std::string out{static_cast<char>(IAC), static_cast<char>(SB), static_cast<char>(option)};
  out += DoubledIAC(body);
  out += static_cast<char>(IAC);
  out += static_cast<char>(SE);
  return out;
}

std::string WithoutColour(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\033' || i + 1 >= text.size() || text[i + 1] != '[') {
      out += text[i];
      continue;
    }
    // Parameters and intermediates (0x20-0x3F), then one final byte (0x40-0x7E).
    std::size_t j = i + 2;
    while (j < text.size() && text[j] >= 0x20 && text[j] <= 0x3F) ++j;
    i = j < text.size() ? j : text.size() - 1;
  }
  return out;
}

}  // namespace telnet
