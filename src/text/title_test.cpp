#include <gtest/gtest.h>

#include <string_view>

#include "text/text.h"

namespace text {
namespace {

TEST(TitleFirstTest, TitleCasesOnlyTheFirstCharacter) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {"hello world", "Hello world"},
      {"Hello", "Hello"},
      {"1abc", "1abc"},
      {"élan vital", "Élan vital"},
      // Title case differs from upper case for digraphs: U+01C6 becomes U+01C5.
      {"\u01c6emal", "\u01c5emal"},
      {"x", "X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TitleFirst(c.in), c.want);
  }
}

}  // namespace
}  // namespace text
