// Title case of a text's first character.
#include <utf8proc.h>

#include <string>
#include <string_view>

#include "text/text.h"
#include "text/unicode.h"

namespace text {

std::string TitleFirst(std::string_view in) {
  if (in.empty()) return {};
  std::size_t rest = 0;
  const char32_t first = DecodeRune(in, rest);
  std::string out;
  out.reserve(in.size() + 3);
  AppendRune(out, static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(first))));
  out.append(in.substr(rest));
  return out;
}

}  // namespace text
