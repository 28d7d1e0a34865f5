#include "text/transliterate.h"

#include <utf8proc.h>

#include <array>

#include "text/unicode.h"

namespace text {
namespace {

// Box drawing by shape: lines that run across, lines that run down, and
// the rest (corners, tees, crosses) that join them.
char boxChar(char32_t r) {
  switch (r) {
    case U'─':
    case U'━':
    case U'═':
    case U'┄':
    case U'┅':
    case U'┈':
    case U'┉':
    case U'╌':
    case U'╍':
    case U'╴':
    case U'╶':
    case U'╸':
    case U'╺':
    case U'╼':
    case U'╾':
      return '-';
    case U'│':
    case U'┃':
    case U'║':
    case U'┆':
    case U'┇':
    case U'┊':
    case U'┋':
    case U'╎':
    case U'╏':
    case U'╵':
    case U'╷':
    case U'╹':
    case U'╻':
    case U'╽':
    case U'╿':
      return '|';
    case U'╱':
      return '/';
    case U'╲':
      return '\\';
    case U'╳':
      return 'X';
    default:
      return '+';
  }
}

char blockChar(char32_t r) {
  switch (r) {
    case U'░':
      return '.';
    case U'▒':
      return ':';
    case U'▓':
      return '%';
    default:
      return '#';
  }
}

// Letters and signs that have no decomposition but a usual ASCII spelling.
std::string_view spelled(char32_t r) {
  switch (r) {
    case U'ß':
      return "ss";
    case U'Æ':
      return "AE";
    case U'æ':
      return "ae";
    case U'Œ':
      return "OE";
    case U'œ':
      return "oe";
    case U'Ø':
      return "O";
    case U'ø':
      return "o";
    case U'Ł':
      return "L";
    case U'ł':
      return "l";
    case U'Đ':
      return "D";
    case U'đ':
      return "d";
    case U'Þ':
      return "Th";
    case U'þ':
      return "th";
    case U'ı':
      return "i";
    case U'‘':
    case U'’':
    case U'‚':
    case U'′':
      return "'";
    case U'“':
    case U'”':
    case U'„':
    case U'″':
    case U'«':
    case U'»':
      return "\"";
    case U'‐':
    case U'‑':
    case U'‒':
    case U'–':
    case U'—':
    case U'―':
    case U'−':
      return "-";
    case U'×':
      return "x";
    case U'÷':
    case U'⁄':
      return "/";
    default:
      return {};
  }
}

// The compatibility decomposition of `r` in ASCII, marks dropped; empty when
// a part of it has no ASCII form.
std::string decomposed(char32_t r) {
  std::array<utf8proc_int32_t, 16> parts{};
  int boundclass = UTF8PROC_BOUNDCLASS_START;
  const auto n = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(r), parts.data(), parts.size(),
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK),
      &boundclass);
  std::string out;
  if (n <= 0 || static_cast<std::size_t>(n) > parts.size()) return out;
  for (utf8proc_ssize_t i = 0; i < n; ++i) {
    const auto part = static_cast<char32_t>(parts[i]);
    if (part >= 0x20 && part < 0x7F) {
      out += static_cast<char>(part);
    } else if (const auto s = spelled(part); !s.empty()) {
      out += s;
    } else {
      return {};
    }
  }
  return out;
}

}  // namespace

bool IsBoxOrBlock(char32_t r) { return r >= 0x2500 && r <= 0x259F; }

std::string ToAscii(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    if (static_cast<unsigned char>(in[i]) < 0x80) {
      out += in[i++];
      continue;
    }
    const char32_t r = DecodeRune(in, i);
    if (r >= 0x2500 && r <= 0x257F) {
      out += boxChar(r);
    } else if (r >= 0x2580 && r <= 0x259F) {
      out += blockChar(r);
    } else if (IsMark(r) || IsFormat(r)) {
      // A combining mark goes with the letter before it; format characters are invisible.
    } else if (const auto s = spelled(r); !s.empty()) {
      out += s;
    } else if (const auto d = decomposed(r); !d.empty()) {
      out += d;
    } else if (IsSpace(r)) {
      out += ' ';
    } else {
      const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(r));
      const bool sign = category >= UTF8PROC_CATEGORY_PC && category <= UTF8PROC_CATEGORY_SO;
      out += sign && r != runeError ? '*' : '?';
    }
  }
  return out;
}

}  // namespace text
