// Small helpers the command handlers share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd::internal {

// What the actor is told when their player file could not be written.
inline constexpr std::string_view saveFailed =
    "Oops! There was an error saving. Please notify admin.";

// The words joined with single spaces.
std::string Join(const std::vector<std::string>& words);

// `name` as a Thing already spoken of: its leading "a ", "an " or "some "
// (any case) becomes "the "; a name without one is given as it is
// ("the lamp", "Ann").
std::string Definite(std::string_view name);

// Writes all of `data` to `fd`, retrying interrupted writes; false with
// errno set on failure.
bool WriteAll(int fd, std::string_view data);

}  // namespace cmd::internal
