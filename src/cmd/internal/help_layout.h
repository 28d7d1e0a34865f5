// How HELP lays its texts out for the width of the reader's terminal, so that
// its tables keep their columns at any width.
#pragma once

#include <string>
#include <vector>

namespace cmd::internal {

// The lines to send for a help text's `lines` in `width` columns. A line
// that begins with a space and holds a '|' is a table row: its term (before
// the bar) and description (after it) are wrapped within two columns, the
// description column shared by every row of the run of indented lines the
// row stands in; where that column would be too narrow, the description
// goes below its term, indented by four. The spaces the layout adds are
// visible-space marks, which folding keeps; every other line is as written.
std::vector<std::string> LayOut(const std::vector<std::string>& lines, int width);
// The lines to send for a screen reader, whatever the width: a table row
// as its term, ": " and its description on one line, every line without
// its indentation.
std::vector<std::string> LayOutPlain(const std::vector<std::string>& lines);

}  // namespace cmd::internal
