// The texts a connection is turned away with, as given to Write (unfolded).
#pragma once

#include <fmt/format.h>

#include <string>

#include "text/palette.h"

namespace comms {

inline const std::string busyFarewell =
    fmt::format("{}\nServer too busy. Please come back in a short while.\n", text::red);
inline const std::string farewell = fmt::format("{}\nBye bye...\n\n{}", text::yellow, text::reset);

}  // namespace comms
