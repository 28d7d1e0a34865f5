#include <algorithm>

#include "text/text.h"
#include "text/unicode.h"

namespace text {
namespace {

bool plainASCII(std::string_view in) {
  return std::all_of(in.begin(), in.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Format characters reorder the text around them (bidirectional overrides
// and isolates) or hide in it (zero-width spaces, the byte order mark,
// tags). The two joiners stay: scripts and emoji sequences are built with
// them, and they neither move nor hide any text.
bool invisible(char32_t r) { return r != 0x200C && r != 0x200D && IsFormat(r); }

}  // namespace

std::string StripControls(std::string_view in) {
  if (plainASCII(in)) return std::string(in);
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const std::size_t at = i;
    const char32_t r = DecodeRune(in, i);
    const bool invalid = r == runeError && i - at == 1;
    if (r < 0x20 || r == 0x7f || (r >= 0x80 && r <= 0x9f) || invisible(r)) continue;
    if (invalid) {
      // 0xFF is telnet's IAC: a listener's client would act on it.
      if (static_cast<unsigned char>(in[at]) != 0xff) AppendRune(out, runeError);
      continue;
    }
    out.append(in.substr(at, i - at));
  }
  return out;
}

std::string StripColours(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == esc && i + 1 < in.size() && in[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < in.size() && !(in[j] >= '@' && in[j] <= '~')) ++j;
      i = j;  // past the final byte too
      continue;
    }
    out.push_back(in[i]);
  }
  return out;
}

}  // namespace text
