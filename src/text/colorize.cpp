// Colour markup: "[RED]" and its kin become terminal escape sequences.
#include <array>
#include <string>
#include <string_view>

#include "text/text.h"

namespace text {
namespace {

struct color {
  std::string_view markup;
  std::string_view sequence;
};

constexpr std::array<color, 21> colorTable{{
    {"[RESET]", "\033[0m"},      {"[BOLD]", "\033[1m"},      {"[NORMAL]", "\033[22m"},
    {"[BLACK]", "\033[30m"},     {"[RED]", "\033[31m"},      {"[GREEN]", "\033[32m"},
    {"[BROWN]", "\033[33m"},     {"[YELLOW]", "\033[33m"},   {"[BLUE]", "\033[34m"},
    {"[MAGENTA]", "\033[35m"},   {"[CYAN]", "\033[36m"},     {"[WHITE]", "\033[37m"},
    {"[BGBLACK]", "\033[40m"},   {"[BGRED]", "\033[41m"},    {"[BGGREEN]", "\033[42m"},
    {"[BGBROWN]", "\033[43m"},   {"[BGYELLOW]", "\033[43m"}, {"[BGBLUE]", "\033[44m"},
    {"[BGMAGENTA]", "\033[45m"}, {"[BGCYAN]", "\033[46m"},   {"[BGWHITE]", "\033[47m"},
}};

// The markup word at the start of `s`, or nullptr.
const color* markupAt(std::string_view s) {
  for (const color& c : colorTable) {
    if (s.starts_with(c.markup)) return &c;
  }
  return nullptr;
}

}  // namespace

// Markup words cannot overlap (each is "[", capitals, "]") and no sequence
// forms one, so a single left-to-right scan replaces them all.
std::string Colorize(std::string_view in) {
  if (in.find(']') == std::string_view::npos) return std::string(in);
  std::string out;
  out.reserve(in.size());
  std::size_t done = 0;  // bytes of `in` already copied or replaced
  for (std::size_t at = in.find('['); at != std::string_view::npos; at = in.find('[', at)) {
    const color* c = markupAt(in.substr(at));
    if (c == nullptr) {
      ++at;
      continue;
    }
    out.append(in.substr(done, at - done)).append(c->sequence);
    at += c->markup.size();
    done = at;
  }
  out.append(in.substr(done));
  return out;
}

}  // namespace text
