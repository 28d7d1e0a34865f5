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
      {"c1 \xc2\x9b"
       "31m \xc2\x85",
       "c1 31m "},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8a", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8a"},
      {"lone \x9b byte", "lone \xef\xbf\xbd byte"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text::StripControls(c.in), c.want) << text::Quote(c.in);
}

// Invisible format characters would let a player reorder or hide what
// others read; the two joiners stay, as scripts and emoji sequences need them.
TEST(StripControlsTest, RemovesInvisibleFormatCharacters) {
  const struct {
    const char* name;
    std::string in, want;
  } cases[] = {
      {"LRE U+202A", "a\u202Ab", "ab"},
      {"RLE U+202B", "a\u202Bb", "ab"},
      {"PDF U+202C", "a\u202Cb", "ab"},
      {"LRO U+202D", "a\u202Db", "ab"},
      {"RLO U+202E", "evil\u202Etxt.exe", "eviltxt.exe"},
      {"LRI U+2066", "a\u2066b", "ab"},
      {"RLI U+2067", "a\u2067b", "ab"},
      {"FSI U+2068", "a\u2068b", "ab"},
      {"PDI U+2069", "a\u2069b", "ab"},
      {"zero width space U+200B", "a\u200Bb", "ab"},
      {"LRM U+200E and RLM U+200F", "a\u200E\u200Fb", "ab"},
      {"word joiner and invisible operators U+2060-2064", "a\u2060\u2061\u2062\u2063\u2064b", "ab"},
      {"byte order mark U+FEFF", "\uFEFFhello", "hello"},
      {"soft hyphen U+00AD", "soft\u00ADhyphen", "softhyphen"},
      {"Arabic letter mark U+061C", "a\u061Cb", "ab"},
      {"deprecated format U+206A-206F", "a\u206A\u206Fb", "ab"},
      {"tag characters U+E0001, U+E0041", "a\U000E0001\U000E0041b", "ab"},
      {"only format characters", "\u202E\uFEFF\u200B", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::StripControls(c.in), c.want) << text::Quote(c.in);
  }
}

TEST(StripControlsTest, KeepsVisibleTextJoinersAndMarks) {
  const std::string kept[] = {
      "\U0001F468\u200D\U0001F469\u200D\U0001F467",        // a family: emoji joined by ZWJ
      "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",  // Persian with ZWNJ
      "cafe\u0301",                                        // a combining accent (Mn)
      "\u2764\uFE0F",                                      // an emoji variation selector
      "\u05E9\u05DC\u05D5\u05DD abc",                      // right-to-left letters themselves
  };
  for (const auto& in : kept) EXPECT_EQ(text::StripControls(in), in) << text::Quote(in);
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
