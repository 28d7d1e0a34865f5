#include "text/plain.h"

#include <utf8proc.h>

#include "text/text.h"
#include "text/transliterate.h"
#include "text/unicode.h"

namespace text {
namespace {

constexpr char32_t visibleSpace = 0x2420;  // a space for Fold, kept

bool decoration(char32_t r) {
  if (r == visibleSpace) return false;
  return IsBoxOrBlock(r) ||
         utf8proc_category(static_cast<utf8proc_int32_t>(r)) == UTF8PROC_CATEGORY_SO;
}

bool punctuation(char32_t r) {
  if (r < 0x80) return r > ' ' && r < 0x7F && !IsLetter(r) && !IsDigit(r);
  if (r == visibleSpace) return false;
  const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(r));
  return category >= UTF8PROC_CATEGORY_PC && category <= UTF8PROC_CATEGORY_SO;
}

// One line (without its LF) made plain; `keep` false when it is to go.
std::string plainLine(std::string_view line, bool& keep) {
  std::string undecorated;
  for (std::size_t i = 0; i < line.size();) {
    const auto at = i;
    if (!decoration(DecodeRune(line, i))) undecorated.append(line.substr(at, i - at));
  }
  std::string out;
  bool wording = false;  // a letter or digit is left
  for (std::size_t i = 0; i < undecorated.size();) {
    const auto at = i;
    const char32_t r = DecodeRune(undecorated, i);
    wording |= IsLetter(r) || IsDigit(r);
    out.append(undecorated.substr(at, i - at));
    if (!punctuation(r)) continue;
    std::size_t end = i, count = 1;
    for (std::size_t j = i; j < undecorated.size() && punctuation(DecodeRune(undecorated, j));) {
      end = j;
      ++count;
    }
    if (count < 3) out.append(undecorated.substr(i, end - i));
    i = end;
  }
  keep = wording || TrimSpace(line).empty();
  return std::string(TrimRightSpace(out));
}

}  // namespace

std::string Plain(std::string_view in) {
  const std::string text = StripColours(in);
  std::string out;
  out.reserve(text.size());
  for (std::string_view rest = text; !rest.empty();) {
    const auto lf = rest.find('\n');
    const auto line = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    const bool ended = lf != std::string_view::npos;
    const bool cr = line.ends_with('\r');
    bool keep = true;
    auto plain = plainLine(cr ? line.substr(0, line.size() - 1) : line, keep);
    if (!keep) continue;
    out += plain;
    if (cr) out += '\r';
    if (ended) out += '\n';
  }
  return out;
}

}  // namespace text
