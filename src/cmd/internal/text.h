// Small helpers the command handlers share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd::internal {

// The words joined with single spaces.
std::string Join(const std::vector<std::string>& words);

// Writes all of `data` to `fd`, retrying interrupted writes; false with
// errno set on failure.
bool WriteAll(int fd, std::string_view data);

}  // namespace cmd::internal
