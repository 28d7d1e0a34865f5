#include <gtest/gtest.h>

#include <string_view>

#include "text/text.h"

namespace text {
namespace {

TEST(UncommentTest, CompactsACommentedPattern) {
  const std::string_view pattern = R"(^   # start
\s*  # blanks
(?:  # group
  a#b  # a hash not followed by a blank stays
)
)";
  EXPECT_EQ(Uncomment(pattern), R"(^\s*(?:a#b))");
}

TEST(UncommentTest, RemovesCommentsIndentationAndLineBreaks) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"a # x\nb", "ab"},   {"a\t#\tx\r\nb", "ab"}, {"a#b", "a#b"},
      {"  x\n  y\n", "xy"}, {"x   \ny", "xy"},      {"x y", "x y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Uncomment(c.in), c.want);
  }
}

}  // namespace
}  // namespace text
