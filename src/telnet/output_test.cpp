#include "telnet/output.h"

#include <gtest/gtest.h>

#include <string>

namespace telnet {
namespace {

TEST(OutputTest, WithoutColourRemovesControlSequencesOnly) {
  const struct {
    std::string in, want;
  } cases[] = {
      {"\033[0m\033[36mThe Hall\033[0m\r\n\033[35m>", "The Hall\r\n>"},
      {"a\033[1;31mb\033[Kc", "abc"},
      {"plain ✦ text", "plain ✦ text"},
      {"cut short \033[3", "cut short "},
      {"lone \033 escape", "lone \033 escape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(WithoutColour(c.in), c.want);
  }
}

TEST(OutputTest, DoublesEveryIAC) {
  EXPECT_EQ(DoubledIAC("a\xff"
                       "b\xff\xff"),
            "a\xff\xff"
            "b\xff\xff\xff\xff");
  EXPECT_EQ(Framed(31, "\xff"), "\xff\xfa\x1f\xff\xff\xff\xf0");
}

}  // namespace
}  // namespace telnet
