// Plain text for a screen reader: what a sighted reader takes in at a glance
// and a speaking one reads out sign by sign (colour codes, box and block
// art, decorative symbols, rules drawn with punctuation) taken out. Pure.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `in` without colour codes (StripColours), box and block characters and
// other symbols (Unicode category So, such as U+2726, but the visible-space
// mark U+2420, which Fold makes a space); a run of three or
// more punctuation characters ("...", "-=-=-") shortened to its first; a
// line that held something and now holds no letter or digit (a rule, a row
// of art) dropped with its line end. Empty lines stay. Lines end at LF.
std::string Plain(std::string_view in);

}  // namespace text
