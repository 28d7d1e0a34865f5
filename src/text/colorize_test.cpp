#include <gtest/gtest.h>

#include <string_view>

#include "text/text.h"

namespace text {
namespace {

TEST(ColorizeTest, ReplacesMarkupWords) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"[RED]Hello[RESET]", "\033[31mHello\033[0m"},
      {"[YELLOW]a[BROWN]b", "\033[33ma\033[33mb"},
      {"[BGYELLOW][BGBROWN]", "\033[43m\033[43m"},
      {"[BOLD][NORMAL][BGMAGENTA][WHITE]", "\033[1m\033[22m\033[45m\033[37m"},
      {"[[RED]]", "[\033[31m]"},
      // Case matters, and unknown words stay.
      {"[red]", "[red]"},
      {"[PURPLE] and [RED", "[PURPLE] and [RED"},
      {"no markup here", "no markup here"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Quote(Colorize(c.in)), Quote(c.want));
  }
}

}  // namespace
}  // namespace text
