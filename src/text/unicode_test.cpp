#include "text/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace text {
namespace {

TEST(UnicodeTest, DecodesUtf8AndReadsInvalidBytesOneAtATime) {
  const struct {
    std::string_view in;
    char32_t want;
    std::size_t size;
  } cases[] = {
      {"a", 'a', 1},
      {"é", 0xE9, 2},
      {"€", 0x20AC, 3},
      {"😀", 0x1F600, 4},
      {"\xff", 0xFFFD, 1},
      {"\xc3", 0xFFFD, 1},
      {"\xc0\x80", 0xFFFD, 1},
      {"\xe0\x80\x80", 0xFFFD, 1},
      {"\xed\xa0\x80", 0xFFFD, 1},
      {"\xf4\x90\x80\x80", 0xFFFD, 1},
      {"\xe2\x82", 0xFFFD, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(c.want));
    std::size_t i = 0;
    EXPECT_EQ(DecodeRune(c.in, i), c.want);
    EXPECT_EQ(i, c.size);
  }
}

TEST(UnicodeTest, AppendRuneEncodesAndReplacesInvalidCodePoints) {
  std::string out;
  for (char32_t r : {U'a', U'é', U'€', U'😀'}) AppendRune(out, r);
  AppendRune(out, 0xD800);
  AppendRune(out, 0x110000);
  EXPECT_EQ(out, "aé€😀\uFFFD\uFFFD");
}

TEST(UnicodeTest, ClassifiesCharacters) {
  for (char32_t r : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028,
                     0x2029, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(IsSpace(r)) << std::hex << static_cast<unsigned>(r);
  }
  for (char32_t r : {0x08, 0x1C, 0x61, 0x180E, 0x200B, 0xFEFF}) {
    EXPECT_FALSE(IsSpace(r)) << std::hex << static_cast<unsigned>(r);
  }
  EXPECT_TRUE(IsLetter('Q') && IsLetter(U'ß') && IsLetter(U'ж') && IsLetter(U'中'));
  EXPECT_FALSE(IsLetter('1') || IsLetter('_') || IsLetter(0x0301));
  EXPECT_TRUE(IsDigit('7') && IsDigit(0x0663));  // ARABIC-INDIC DIGIT THREE
  EXPECT_FALSE(IsDigit(U'½') || IsDigit('x'));
  EXPECT_TRUE(IsMark(0x0301) && IsMark(0x20DD));  // Mn, Me
  EXPECT_FALSE(IsMark(0x0903) || IsMark('e'));    // Mc counts as a character
}

TEST(UnicodeTest, MapsCaseAndTrimsSpace) {
  EXPECT_EQ(ToUpper("héllo, wörld"), "HÉLLO, WÖRLD");
  EXPECT_EQ(ToLower("HÉLLO Σ"), "héllo σ");
  EXPECT_EQ(ToUpper("a\xff"), "A\uFFFD");
  EXPECT_EQ(TrimSpace("\u3000 a b \t\n\u00a0"), "a b");
  EXPECT_EQ(TrimSpace(" \t "), "");
  EXPECT_EQ(TrimRightSpace("  a \u2028"), "  a");
  EXPECT_EQ(TrimRightSpace("a \xff"), "a \xff");
  EXPECT_EQ(TrimRightSpace("a\xa0"), "a\xa0");  // a lone continuation byte is not U+00A0
}

}  // namespace
}  // namespace text
