// Text for a terminal that shows only ASCII: accented letters lose their
// accents, box and block characters become ASCII lines and shades, other
// symbols become '*'. Pure.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Whether `r` is a box-drawing (U+2500-U+257F) or block element
// (U+2580-U+259F) character.
bool IsBoxOrBlock(char32_t r);

// `in` in ASCII: bytes below 0x80 (escape sequences too) unchanged; a
// letter with marks becomes its base letter (compatibility decomposition,
// marks dropped: "é" "e", "ﬁ" "fi"); a box line '-', '|' or '+' by its
// shape; a shade '.', ':' or '%'; any other block '#'; typographic quotes
// and dashes their ASCII forms; any other symbol or punctuation '*';
// anything else, a letter of another script among them, '?'. Invalid UTF-8
// decodes as U+FFFD, which gives '?'.
std::string ToAscii(std::string_view in);

}  // namespace text
