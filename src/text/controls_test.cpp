#include <gtest/gtest.h>

#include "text/text.h"

namespace {

TEST(StripControlsTest, RemovesWhatATerminalWouldActOn) {
  const struct {
    std::string in, want;
  } cases[] = {
      {"plain words", "plain words"},
      {"A\x1b[2JB\aC\x1b]0;pwned\aD", "A[2JBC]0;pwnedD"},
      {"hi \xff\xfb\x01", "hi \xef\xbf\xbd"},
      {std::string("nul\0tab\tdel\x7f", 12), "nultabdel"},
      {"c1 \xc2\x9b" "31m \xc2\x85", "c1 31m "},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8a", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8a"},
      {"lone \x9b byte", "lone \xef\xbf\xbd byte"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text::StripControls(c.in), c.want) << text::Quote(c.in);
}

TEST(StripColoursTest, LeavesTheTextWithoutItsColourCodes) {
  const struct {
    std::string in, want;
  } cases[] = {
      {"\033[32mYou get a lamp.\n\033[35m>", "You get a lamp.\n>"},
      {"\033[0m\n\033[33mBob waves.", "\nBob waves."},
      {"\033[1;31mbold red\033[0m", "bold red"},
      {"no codes [32m here", "no codes [32m here"},
      {"cut short \033[3", "cut short "},
      {"\033 alone", "\033 alone"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::StripColours(c.in), c.want) << text::Quote(c.in);
}

}  // namespace
