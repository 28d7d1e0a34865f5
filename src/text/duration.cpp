// Durations printed as Go's time.Duration does: "1h2m3.5s", "300ms", "0s".
#include <cstdint>
#include <string>

#include "text/text.h"

namespace text {
namespace {

// Writes the `prec` low decimal digits of `v` backwards before `w` as a
// fraction (trailing zeros and an all-zero fraction left out) and returns
// `v` without them.
std::uint64_t writeFraction(char*& w, std::uint64_t v, int prec) {
  bool print = false;
  for (int i = 0; i < prec; ++i) {
    const auto digit = static_cast<char>(v % 10);
    print = print || digit != 0;
    if (print) *--w = static_cast<char>('0' + digit);
    v /= 10;
  }
  if (print) *--w = '.';
  return v;
}

void writeInt(char*& w, std::uint64_t v) {
  do {
    *--w = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
}

}  // namespace

std::string FormatDuration(std::chrono::nanoseconds d) {
  constexpr std::uint64_t microsecond = 1000, millisecond = 1000 * microsecond,
                          second = 1000 * millisecond;
  if (d.count() == 0) return "0s";
  char buf[32];
  char* const end = buf + sizeof buf;
  char* w = end;
  const bool neg = d.count() < 0;
  std::uint64_t u = static_cast<std::uint64_t>(d.count());
  if (neg) u = -u;
  if (u < second) {
    // Below one second the unit shrinks so the figure stays whole or short.
    *--w = 's';
    int prec = 0;
    if (u < microsecond) {
      *--w = 'n';
    } else if (u < millisecond) {
      prec = 3;
      *--w = '\xB5';  // U+00B5 MICRO SIGN
      *--w = '\xC2';
    } else {
      prec = 6;
      *--w = 'm';
    }
    u = writeFraction(w, u, prec);
    writeInt(w, u);
  } else {
    *--w = 's';
    u = writeFraction(w, u, 9);
    writeInt(w, u % 60);
    u /= 60;
    if (u > 0) {
      *--w = 'm';
      writeInt(w, u % 60);
      u /= 60;
      if (u > 0) {
        *--w = 'h';
        writeInt(w, u);
      }
    }
  }
  if (neg) *--w = '-';
  return std::string(w, end);
}

}  // namespace text
