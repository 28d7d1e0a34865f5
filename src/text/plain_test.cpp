#include "text/plain.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(PlainTest, TakesOutWhatAScreenReaderWouldReadSignBySign) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"\033[36mThe Square\033[0m\n", "The Square\n"},
      {"  ░░█░░\n  ░░██░\n   \033[33m✦ a guiding star ✦\n\nWelcome!\n",
       "    a guiding star\n\nWelcome!\n"},
      {"-----------\nText\n* * *\n=-=-=\n", "Text\n"},
      {"Bye bye...\nWait!!! What?! -- ok\n", "Bye bye.\nWait! What?! -- ok\n"},
      {"┌────┐\n│ Box │\n└────┘\n", " Box\n"},
      {"café and naïve stay\r\n\r\n", "café and naïve stay\r\n\r\n"},
      {"no line end", "no line end"},
      {"GET\u2420\u2420DROP", "GET\u2420\u2420DROP"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Plain(c.in), c.want);
  }
}

}  // namespace
}  // namespace text
