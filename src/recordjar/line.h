// How the reader splits one line of a record jar into its name and data parts.
// Thread-safe: the pattern is compiled once and never changed.
#pragma once

#include <string_view>

namespace re2 {
class RE2;
}

namespace recordjar {

// One line split into the field name (without its colon) and the data.
struct LineParts {
  std::string_view name;  // empty when the line does not start with "name:"
  std::string_view data;  // the rest, without the white space that leads it
};

// The line pattern, compiled once: optional white space, optionally a name
// (no white space, no colon) and its colon, optional white space, the data.
// White space is ASCII: space, tab, LF, FF, CR. Group 1 is the name, group 2
// the data. Bytes are matched as Latin-1, so invalid UTF-8 splits like any
// other non-ASCII byte.
const re2::RE2& LinePattern();

// Splits `line` exactly as LinePattern() does, without a regex engine.
// The parts point into `line`.
LineParts SplitLine(std::string_view line);

}  // namespace recordjar
