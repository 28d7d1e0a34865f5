#include "recordjar/line.h"

#include <re2/re2.h>

#include <string>

#include "text/text.h"

namespace recordjar {
namespace {

// The line pattern as written for people; Uncomment compacts it to
// ^\s*(?:([^\s:]+):)?\s*(.*)$
constexpr std::string_view commentedLinePattern = R"(
    ^\s*              # leading white space
    (?:               # optionally a field name:
      ([^\s:]+)       #   no white space and no colon,
      :               #   then the colon; a name that is there is always taken
    )?
    \s*               # white space after the colon, or leading the data
    (.*)$             # the data: the rest of the line
)";

// The white space of the pattern's \s.
constexpr bool isPatternSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::size_t skipPatternSpace(std::string_view s, std::size_t i) {
  while (i < s.size() && isPatternSpace(s[i])) ++i;
  return i;
}

}  // namespace

const re2::RE2& LinePattern() {
  static const re2::RE2 pattern(text::Uncomment(commentedLinePattern), [] {
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingLatin1);
    return options;
  }());
  return pattern;
}

LineParts SplitLine(std::string_view line) {
  const std::size_t start = skipPatternSpace(line, 0);
  std::size_t end = start;
  while (end < line.size() && line[end] != ':' && !isPatternSpace(line[end])) ++end;
  if (end > start && end < line.size() && line[end] == ':') {
    return {line.substr(start, end - start), line.substr(skipPatternSpace(line, end + 1))};
  }
  return {{}, line.substr(start)};
}

}  // namespace recordjar
