#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/text.h"

namespace text {
namespace {

struct foldCase {
  std::string_view in;
  int width;
  std::string_view want;
};

void expectFolds(std::initializer_list<foldCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << Quote(c.in) << " at width " << c.width);
    EXPECT_EQ(Quote(Fold(c.in, c.width)), Quote(c.want));
  }
}

TEST(FoldTest, ShortFormOnlyTrimsAndConvertsLineFeeds) {
  expectFolds({
      // A width below 1 never wraps, however long the text.
      {"a  b  \n  c \t ", 0, "a  b  \r\n  c"},
      {"a rather long line that goes on\nand on  ", -3,
       "a rather long line that goes on\r\nand on"},
      // Trailing Unicode blanks go, but never an LF nor the spaces before it.
      {"abc \n \n", 0, "abc \r\n \r\n"},
      {"abc\u00a0\u3000", 80, "abc"},
      // A text no longer than the width keeps its runs of spaces.
      {"aaa  bbb", 8, "aaa  bbb"},
      {"a\u2420b", 0, "a b"},
      {"\xff", 80, "\uFFFD"},
      {"", 5, ""},
  });
}

TEST(FoldTest, WrapsWordsAtTheWidth) {
  expectFolds({
      {"aaa bbb ccc", 7, "aaa bbb\r\nccc"},
      // One word more than fits collapses runs of spaces.
      {"aaa  bbb cc", 8, "aaa bbb\r\ncc"},
      // Spaces at the end of a line disappear.
      {"aaa   bbb   ", 5, "aaa\r\nbbb"},
      // A word longer than the width stands alone and is not broken.
      {"a bbbbbbbbbb c", 5, "a\r\nbbbbbbbbbb\r\nc"},
      {"bbbbbbbbbb", 3, "bbbbbbbbbb"},
      // Tab counts as one character.
      {"a\tb cc", 3, "a\tb\r\ncc"},
  });
}

TEST(FoldTest, KeepsLineBreaksIndentationAndEmptyLines) {
  expectFolds({
      {"  aaa bbb ccc", 9, "  aaa bbb\r\nccc"},
      {"aaa\n  bbb ccc ddd", 8, "aaa\r\n  bbb\r\nccc ddd"},
      {"aaa\n\nbbb ccc ddd", 8, "aaa\r\n\r\nbbb ccc\r\nddd"},
      // Empty lines before any text come out as line breaks.
      {"\n\naaa bbb", 3, "\r\n\r\naaa\r\nbbb"},
      // An input ending with LF gives an output ending with CR LF.
      {"aaa bbb ccc\n", 7, "aaa bbb\r\nccc\r\n"},
  });
}

TEST(FoldTest, EscapeSequencesAndMarksTakeNoRoom) {
  expectFolds({
      // Counted, the escape sequences would push "bbb" to a second line.
      {"\033[1maaa\033[0m bbb", 7, "\033[1maaa\033[0m bbb"},
      {"\033[31maaa bbb\033[0m ccc", 7, "\033[31maaa bbb\033[0m\r\nccc"},
      // Spaces inside an escape sequence do not end a word.
      {"\033 Xaaa bbb", 7, "\033 Xaaa bbb"},
      // Non-spacing (Mn) and enclosing (Me) marks.
      {"e\u0301e\u0301e\u0301 fff", 7, "e\u0301e\u0301e\u0301 fff"},
      {"a\u20dd\u20dd\u20dd bb cc", 5, "a\u20dd\u20dd\u20dd bb\r\ncc"},
  });
}

TEST(FoldTest, VisibleSpaceJoinsWordsAndBecomesASpace) {
  expectFolds({
      {"aaa\u2420bbb ccc", 5, "aaa bbb\r\nccc"},
      {"aaa\u2420\u2420b c", 4, "aaa  b\r\nc"},
  });
}

// Short text used to pass invalid UTF-8 on as it was: every byte that is not
// part of a valid character reads as U+FFFD in both forms, surrogates (ED A0
// 80) and code points above U+10FFFF (F4 90 80 80) included.
TEST(FoldTest, InvalidUtf8ReadsAsReplacementCharacter) {
  expectFolds({
      {"aaa \xff bbb ccc", 7, "aaa \uFFFD\r\nbbb ccc"},
      {"a\xed\xa0\x80"
       "b",
       80, "a\uFFFD\uFFFD\uFFFDb"},
      {"a\xf4\x90\x80\x80"
       "b",
       80, "a\uFFFD\uFFFD\uFFFD\uFFFDb"},
      {"aaa \xed\xa0\x80 bbb", 7, "aaa \uFFFD\uFFFD\uFFFD\r\nbbb"},
      {"aaa \xf4\x90\x80\x80 bbb", 8, "aaa \uFFFD\uFFFD\uFFFD\uFFFD\r\nbbb"},
      // Valid characters of every length stay as they are.
      {"\u00e9\u20ac\U0001F600\U0010FFFF", 80, "\u00e9\u20ac\U0001F600\U0010FFFF"},
  });
}

// Nothing pending is dropped at the end of the text: an escape sequence left
// open used to swallow the whole last line, and a text made only of escape
// sequences lost them.
TEST(FoldTest, EndOfTextKeepsWhatIsPending) {
  expectFolds({
      {"aaa bbb ccc\033[3", 7, "aaa bbb\r\nccc\033[3"},
      {"aaa bbb ccc \033", 7, "aaa bbb\r\nccc\033"},
      {"\033[31m\033[0m", 4, "\r\n\033[31m\033[0m"},
  });
}

}  // namespace
}  // namespace text
