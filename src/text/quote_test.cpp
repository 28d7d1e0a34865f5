#include <gtest/gtest.h>

#include <string_view>

#include "text/text.h"

namespace text {
namespace {

TEST(QuoteTest, EscapesAsGoStrconvQuote) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"", R"("")"},
      {"abc def", R"("abc def")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string_view("\x00\x01\x1b[31m\x7f", 8), R"("\x00\x01\x1b[31m\x7f")"},
      // Printable Unicode stays; other runes get \u or \U.
      {"héllo ☺ €", R"("héllo ☺ €")"},
      {"\u00a0\u200b\u2028", R"("\u00a0\u200b\u2028")"},
      {"\U000e0001", R"("\U000e0001")"},
      {"\uFFFD", "\"\uFFFD\""},
      // Each byte of invalid UTF-8 on its own.
      {"\xff", R"("\xff")"},
      {"a\xc3", R"("a\xc3")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Quote(c.in), c.want);
  }
}

}  // namespace
}  // namespace text
