// The terminal's colour codes and the prompt, defined here alone: every
// text the server writes takes its colours from these.
#pragma once

#include <string_view>

namespace text {

inline constexpr std::string_view reset = "\033[0m", bold = "\033[1m", normal = "\033[22m";
inline constexpr std::string_view black = "\033[30m", red = "\033[31m", green = "\033[32m",
                                  yellow = "\033[33m", blue = "\033[34m", magenta = "\033[35m",
                                  cyan = "\033[36m", white = "\033[37m";
inline constexpr std::string_view bgBlack = "\033[40m", bgRed = "\033[41m", bgGreen = "\033[42m",
                                  bgYellow = "\033[43m", bgBlue = "\033[44m",
                                  bgMagenta = "\033[45m", bgCyan = "\033[46m", bgWhite = "\033[47m";

// What ends the output of a player's turn: ">" in magenta. Whoever writes it
// says so (has::Writer::WritePrompt), so that a client that takes a prompt
// mark gets one, with or without the colour.
inline constexpr std::string_view prompt = "\033[35m>";

}  // namespace text
