// Compaction of commented, multi-line patterns.
#include <re2/re2.h>

#include <string>
#include <string_view>

#include "text/text.h"

namespace text {
namespace {

// Alternatives, tried in order: a comment ("#" and a blank up to the end of
// the line), indentation, and a line break with the blanks before it.
// \s is ASCII white space.
const RE2& uncomment() {
  static const RE2 re(R"((?m)\s*#\s.*|^\s+|\s*\n)");
  return re;
}

}  // namespace

std::string Uncomment(std::string_view in) {
  std::string out(in);
  RE2::GlobalReplace(&out, uncomment(), "");
  return out;
}

}  // namespace text
