// Colour markup: "[RED]" and its kin become terminal escape sequences.
#include <array>
#include <string>
#include <string_view>

#include "text/palette.h"
#include "text/text.h"

namespace text {
namespace {

struct color {
  std::string_view markup;
  std::string_view sequence;
};

constexpr std::array<color, 21> colorTable{{
    {"[RESET]", reset},         {"[BOLD]", bold},         {"[NORMAL]", normal},
    {"[BLACK]", black},         {"[RED]", red},           {"[GREEN]", green},
    {"[BROWN]", yellow},        {"[YELLOW]", yellow},     {"[BLUE]", blue},
    {"[MAGENTA]", magenta},     {"[CYAN]", cyan},         {"[WHITE]", white},
    {"[BGBLACK]", bgBlack},     {"[BGRED]", bgRed},       {"[BGGREEN]", bgGreen},
    {"[BGBROWN]", bgYellow},    {"[BGYELLOW]", bgYellow}, {"[BGBLUE]", bgBlue},
    {"[BGMAGENTA]", bgMagenta}, {"[BGCYAN]", bgCyan},     {"[BGWHITE]", bgWhite},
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
