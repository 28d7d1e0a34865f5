// How a connection's queued text goes on its wire: folded to the terminal's
// width, without colour for a terminal that has none, in ASCII for one that
// shows nothing else, with telnet's IAC
// doubled, and the prompt mark after a text its writer said ends with the
// prompt. Pure: the terminal is given as it is when a write starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace comms {

// The width a text is folded to until the terminal reports its own.
inline constexpr std::size_t termColumns = 80;
inline constexpr std::size_t maxOutput = 256 << 10;  // one longer text is cut short, bytes

// The terminal a write goes to.
struct Wire {
  int width = termColumns;     // the columns a text is folded to
  bool colour = true;          // colour codes reach the screen
  bool telnet = false;         // the stream carries telnet commands: data's 0xFF is doubled
  std::string_view promptEnd;  // what follows a prompt (IAC EOR, IAC GA or nothing)
  bool ascii = false;          // the screen shows ASCII only (text::ToAscii)
};

// `text` as it goes on `wire`: folded, then Finish.
std::string Render(std::string_view text, const Wire& wire, bool prompted);
// Whether a fold goes on `wire` as it is (colour kept, no 0xFF to double),
// so that one shared by many connections is sent without a copy.
bool AsIs(std::string_view folded, const Wire& wire);
// `folded` made ready for `wire`: colour removed, made ASCII and 0xFF
// doubled as it needs, followed by its prompt mark when `prompted`.
std::string Finish(std::string_view folded, const Wire& wire, bool prompted);

// `all`, longer than maxOutput, cut after its last line end within
// maxOutput (or before the character that straddles maxOutput when no line
// ends there), then the line that says so and, when `all` is `prompted`,
// the prompt it ended with, with its colour or without.
std::string CutShort(std::string_view all, bool prompted);

}  // namespace comms
