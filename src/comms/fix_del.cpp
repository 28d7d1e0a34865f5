#include "comms/fix_del.h"

#include <string_view>

#include "text/unicode.h"

namespace comms {
namespace {

constexpr char backspace = 8;

bool isASCII(char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }
bool isLead(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0xC0; }

// Erases the character before `w`, and the one before that while the erased
// one was a combining mark. A stray continuation byte with no lead byte
// within four bytes erases nothing.
void erase(std::span<char> line, std::size_t& w) {
  while (w > 0) {
    if (isASCII(line[w - 1])) {
      line[--w] = 0;
      return;
    }
    std::size_t n = 2;
    while (n <= 4 && (n > w || !isLead(line[w - n]))) ++n;
    if (n > 4) return;
    std::size_t at = 0;
    const char32_t r = text::DecodeRune(std::string_view(&line[w - n], n), at);
    for (std::size_t i = w - n; i < w; ++i) line[i] = 0;
    w -= n;
    if (!text::IsMark(r)) return;
  }
}

}  // namespace

std::size_t fixDEL(std::span<char> line) {
  std::size_t w = 0;
  for (auto& b : line) {
    const char c = b;
    b = 0;
    if (c == backspace) {
      erase(line, w);
    } else {
      line[w++] = c;
    }
  }
  return w;
}

}  // namespace comms
