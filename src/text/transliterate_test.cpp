#include "text/transliterate.h"

#include <gtest/gtest.h>

#include "text/unicode.h"

namespace text {
namespace {

TEST(ToAsciiTest, GivesEveryCharacterAnAsciiForm) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"plain \033[36mASCII\033[0m stays\r\n", "plain \033[36mASCII\033[0m stays\r\n"},
      {"Café, naïve Ångström, Øresund, Straße", "Cafe, naive Angstrom, Oresund, Strasse"},
      {"e\u0301 combined", "e combined"},
      {"ﬁne ½ … “quoted” ‘single’ — dash", "fine 1/2 ... \"quoted\" 'single' - dash"},
      {"┌─┬┐\n│ ║│\n╞═╪╡\n└─┴┘", "+-++\n| ||\n+-++\n+-++"},
      {"░▒▓█▀▄", ".:%###"},
      {"✦ star ✦ • € ©", "* star * * * *"},
      {"Привет 世界", "?????? ??"},
      {"a\u00a0b\u200bc", "a bc"},
      {"bad \xc3 byte", "bad ? byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ToAscii(c.in), c.want);
  }
}

// Every code point below U+3000 but the surrogates, one per line.
TEST(ToAsciiTest, LeavesNoByteAbove127) {
  std::string all;
  for (char32_t r = 0x80; r < 0x3000; ++r) {
    if (r >= 0xD800 && r < 0xE000) continue;
    AppendRune(all, r);
    all += '\n';
  }
  const auto ascii = ToAscii(all);
  for (const char c : ascii) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << ascii;
}

}  // namespace
}  // namespace text
