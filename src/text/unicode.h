// Unicode helpers over UTF-8 byte strings (utf8proc tables). Invalid UTF-8
// decodes as U+FFFD, one byte at a time. All functions are pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// U+FFFD REPLACEMENT CHARACTER, what each invalid byte decodes as.
inline constexpr char32_t runeError = 0xFFFD;

// Decodes the code point at `s[i]` and advances `i` past it. REQUIRES: i < s.size().
char32_t DecodeRune(std::string_view s, std::size_t& i);
// Appends the UTF-8 form of `r` to `out`.
void AppendRune(std::string& out, char32_t r);

bool IsSpace(char32_t r);   // Unicode white space (as Go's unicode.IsSpace)
bool IsLetter(char32_t r);  // categories L*
bool IsDigit(char32_t r);   // category Nd
bool IsMark(char32_t r);    // categories Mn and Me
bool IsFormat(char32_t r);  // category Cf: invisible format characters

std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);

// `s` without leading and trailing Unicode white space.
std::string_view TrimSpace(std::string_view s);
// `s` without trailing Unicode white space.
std::string_view TrimRightSpace(std::string_view s);
// `s` without the trailing code points for which `drop` is true.
std::string_view TrimRightIf(std::string_view s, bool (*drop)(char32_t));

}  // namespace text
