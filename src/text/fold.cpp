// Word folding for terminals, in one pass over the input with the output as
// the only buffer.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/text.h"
#include "text/unicode.h"

namespace text {
namespace {

constexpr std::size_t reset = 0;           // a width counter after it is emptied
constexpr std::size_t space = 1;           // width of the space put between words
constexpr std::size_t lines = 24;          // spare room for the page's line breaks
constexpr char32_t visibleSpace = 0x2420;  // a space that never breaks a line
constexpr std::string_view runeErrorUtf8 = "\uFFFD";

bool isTrailingBlank(char32_t r) { return r != '\n' && IsSpace(r); }

// Text that needs no wrapping: trailing blanks go (line feeds stay), each
// visible-space mark becomes a space, each LF becomes CR LF and, as in the
// long form, each byte of invalid UTF-8 (surrogates and code points above
// U+10FFFF included) becomes U+FFFD.
std::string foldShort(std::string_view in) {
  const std::string_view s = TrimRightIf(in, isTrailingBlank);
  std::string out;
  out.reserve(s.size() + lines);
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') {
      out.append(s.substr(run, i - run)).append(crlf);
      run = i + 1;
    } else if (static_cast<unsigned char>(s[i]) >= 0x80) {
      std::size_t next = i;
      const char32_t c = DecodeRune(s, next);
      if (c == visibleSpace) {
        out.append(s.substr(run, i - run)).push_back(' ');
      } else if (c == runeError && next == i + 1) {
        out.append(s.substr(run, i - run)).append(runeErrorUtf8);
      } else {
        i = next - 1;
        continue;
      }
      i = next - 1;
      run = next;
    }
  }
  out.append(s.substr(run));
  return out;
}

// Appends a word that holds invalid UTF-8 or visible-space marks: invalid
// bytes become U+FFFD, marks become spaces.
void appendWordSlow(std::string& out, std::string_view word) {
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t start = i;
    const char32_t c = DecodeRune(word, i);
    if (c == visibleSpace) {
      out.push_back(' ');
    } else if (c == runeError && i == start + 1) {
      out.append(runeErrorUtf8);
    } else {
      out.append(word.substr(start, i - start));
    }
  }
}

// Bytes that are a whole character of ordinary width one: ASCII other than
// space, LF and ESC.
constexpr std::array<bool, 256> plainAscii = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 0x80; ++b) t[b] = b != ' ' && b != '\n' && b != esc;
  return t;
}();

// Text wider than `width`, wrapped word by word. The line being built is
// page[lineStart, end) followed by in[pendStart, pendEnd): runs of words that
// stand in the input as they will in the output are copied only when the run
// breaks, so most lines are copied once, whole.
std::string foldLong(std::string_view in, std::size_t width) {
  std::string page;
  page.reserve(in.size() + 1 + lines);
  std::size_t lineStart = 0;
  std::size_t pendStart = 0, pendEnd = 0;
  std::size_t wordStart = 0;  // the word being built is in[wordStart, current character)
  std::size_t wordLen = reset, lineLen = reset, pageLen = reset;
  int control = -1;       // characters seen of the open escape sequence; -1 when none is open
  bool blank = true;      // the input line has shown only spaces so far
  bool wordPlain = true;  // the word's bytes go to the output unchanged

  auto flush = [&] {
    page.append(in.data() + pendStart, pendEnd - pendStart);
    pendStart = pendEnd;
  };
  auto appendWord = [&](std::size_t at) {
    if (at == wordStart) return;
    if (!wordPlain) {
      flush();
      appendWordSlow(page, in.substr(wordStart, at - wordStart));
      return;
    }
    if (pendEnd != wordStart) {
      flush();
      pendStart = wordStart;
    }
    pendEnd = at;
  };
  auto appendSpace = [&] {
    if (pendEnd > pendStart && in[pendEnd] == ' ') {
      ++pendEnd;  // the input has this very space
    } else {
      flush();
      page.push_back(' ');
    }
  };
  auto breakBeforeLine = [&] {
    if (lineStart == page.size()) {
      page.append(crlf);
    } else {
      page.insert(lineStart, crlf);
    }
  };
  auto moveLineToPage = [&] {
    flush();
    pageLen += lineLen;
    lineStart = page.size();
    lineLen = reset;
  };
  // The character at `at`, a space or LF, ends the word. Inlined so that the
  // counters stay in registers.
  auto endWord = [&](std::size_t at, bool lf) __attribute__((always_inline)) {
    if (lineLen + wordLen + space > width) {
      if (pageLen > 0 && lineLen > 0) {
        breakBeforeLine();
        ++pageLen;
      }
      moveLineToPage();
    }
    if (wordLen > 0 && lineLen > 0) {
      appendSpace();
      lineLen += space;
    }
    appendWord(at);
    lineLen += wordLen;
    if (lf) {
      if (pageLen == 0 && lineLen == 0) {
        breakBeforeLine();  // an empty line before any text
        lineStart += crlf.size();
      } else {
        if (blank || (pageLen > 0 && lineLen > 0)) {
          breakBeforeLine();
          ++pageLen;
        }
        moveLineToPage();
        blank = true;
      }
    }
    wordLen = reset;
    wordStart = at + 1;
    wordPlain = true;
  };

  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n;) {
    if (control < 0) {
      std::size_t j = i;
      while (j < n && plainAscii[static_cast<unsigned char>(in[j])]) ++j;
      if (j > i) {
        wordLen += j - i;
        blank = false;
        i = j;
        if (i == n) break;
      }
    }
    const auto b = static_cast<unsigned char>(in[i]);
    char32_t c = b;
    std::size_t next = i + 1;
    if (b >= 0x80) {
      next = i;
      c = DecodeRune(in, next);
      // Every non-ASCII character joins the word; note the ones the copy rewrites.
      if (c == visibleSpace || (c == runeError && next == i + 1)) wordPlain = false;
    }
    if (c == static_cast<unsigned char>(esc)) control = 0;
    if (control >= 0) {
      ++control;
      if (control > 2 && c >= 0x40 && c <= 0x7E) control = -1;
    } else if (c > '~' && IsMark(c)) {
      // a combining mark: part of the word, no width
    } else if ((c != ' ' && c != '\n') || (c == ' ' && blank)) {
      ++wordLen;
      blank = blank && c == ' ';
    } else {
      endWord(i, c == '\n');
    }
    i = next;
  }
  // The end of the text is a final LF. It also closes an escape sequence
  // left open, which would otherwise swallow the last line.
  endWord(n, true);
  flush();
  return page;
}

}  // namespace

std::string Fold(std::string_view in, int width) {
  if (width < 1 || in.size() <= static_cast<std::size_t>(width)) return foldShort(in);
  return foldLong(in, static_cast<std::size_t>(width));
}

}  // namespace text
