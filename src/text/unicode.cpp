#include "text/unicode.h"

#include <utf8proc.h>

namespace text {
namespace {

utf8proc_category_t categoryOf(char32_t r) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(r));
}

// The code point that ends just before `end`, and its byte length; an
// invalid sequence reads as U+FFFD of length 1. REQUIRES: end > 0.
char32_t decodeLastRune(std::string_view s, std::size_t end, std::size_t& size) {
  if (static_cast<unsigned char>(s[end - 1]) < 0x80) {
    size = 1;
    return static_cast<unsigned char>(s[end - 1]);
  }
  // Step back over at most three continuation bytes to a possible start byte.
  std::size_t start = end - 1;
  const std::size_t limit = end >= 4 ? end - 4 : 0;
  while (start > limit && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t i = start;
  const char32_t r = DecodeRune(s.substr(0, end), i);
  if (i != end) {
    size = 1;
    return runeError;
  }
  size = end - start;
  return r;
}

template <typename F>
std::string mapRunes(std::string_view s, F map) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(map(c)));
      ++i;
      continue;
    }
    AppendRune(out, map(DecodeRune(s, i)));
  }
  return out;
}

}  // namespace

char32_t DecodeRune(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const std::size_t left = s.size() - i;
  auto cont = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  auto isCont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left >= 2 && isCont(cont(1))) {
      const char32_t r = (char32_t{b0} & 0x1F) << 6 | (cont(1) & 0x3F);
      i += 2;
      return r;
    }
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    // The second byte's range excludes overlong forms (E0) and surrogates (ED).
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
    if (left >= 3 && cont(1) >= lo && cont(1) <= hi && isCont(cont(2))) {
      const char32_t r =
          (char32_t{b0} & 0x0F) << 12 | char32_t{cont(1) & 0x3Fu} << 6 | (cont(2) & 0x3F);
      i += 3;
      return r;
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    // Overlong forms (F0) and code points above U+10FFFF (F4) are excluded.
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (left >= 4 && cont(1) >= lo && cont(1) <= hi && isCont(cont(2)) && isCont(cont(3))) {
      const char32_t r = (char32_t{b0} & 0x07) << 18 | char32_t{cont(1) & 0x3Fu} << 12 |
                         char32_t{cont(2) & 0x3Fu} << 6 | (cont(3) & 0x3F);
      i += 4;
      return r;
    }
  }
  ++i;
  return runeError;
}

void AppendRune(std::string& out, char32_t r) {
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
    return;
  }
  if ((r >= 0xD800 && r <= 0xDFFF) || r > 0x10FFFF) r = runeError;
  char buf[4];
  std::size_t n;
  if (r < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (r >> 6));
    n = 2;
  } else if (r < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (r >> 12));
    n = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | (r >> 18));
    n = 4;
  }
  for (std::size_t k = 1; k < n; ++k) {
    buf[k] = static_cast<char>(0x80 | ((r >> (6 * (n - 1 - k))) & 0x3F));
  }
  out.append(buf, n);
}

bool IsSpace(char32_t r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

bool IsLetter(char32_t r) {
  if (r < 0x80) return (r | 0x20) >= 'a' && (r | 0x20) <= 'z';
  switch (categoryOf(r)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

bool IsDigit(char32_t r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return categoryOf(r) == UTF8PROC_CATEGORY_ND;
}

bool IsMark(char32_t r) {
  if (r < 0x300) return false;  // no combining mark lies below U+0300
  const auto cat = categoryOf(r);
  return cat == UTF8PROC_CATEGORY_MN || cat == UTF8PROC_CATEGORY_ME;
}

bool IsFormat(char32_t r) {
  if (r < 0xAD) return false;  // the first is U+00AD SOFT HYPHEN
  return categoryOf(r) == UTF8PROC_CATEGORY_CF;
}

std::string ToUpper(std::string_view s) {
  return mapRunes(s, [](char32_t r) -> char32_t {
    if (r < 0x80) return r >= 'a' && r <= 'z' ? r - 0x20 : r;
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(r)));
  });
}

std::string ToLower(std::string_view s) {
  return mapRunes(s, [](char32_t r) -> char32_t {
    if (r < 0x80) return r >= 'A' && r <= 'Z' ? r + 0x20 : r;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(r)));
  });
}

std::string_view TrimSpace(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t next = i;
    if (!IsSpace(DecodeRune(s, next))) break;
    i = next;
  }
  return TrimRightSpace(s.substr(i));
}

std::string_view TrimRightSpace(std::string_view s) { return TrimRightIf(s, IsSpace); }

std::string_view TrimRightIf(std::string_view s, bool (*drop)(char32_t)) {
  std::size_t end = s.size();
  while (end > 0) {
    std::size_t size;
    if (!drop(decodeLastRune(s, end, size))) break;
    end -= size;
  }
  return s.substr(0, end);
}

}  // namespace text
