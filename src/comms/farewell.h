// The texts a connection is turned away with, as given to Write (unfolded).
#pragma once

#include <string_view>

namespace comms {

inline constexpr std::string_view busyFarewell =
    "\033[31m\nServer too busy. Please come back in a short while.\n";
inline constexpr std::string_view farewell = "\033[33m\nBye bye...\n\n\033[0m";

}  // namespace comms
