// Error texts for failed file operations: "open /a/b: No such file or directory".
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace config {

inline std::string osError(std::string_view op, std::string_view path, int err) {
  return std::string(op) + " " + std::string(path) + ": " + std::generic_category().message(err);
}

}  // namespace config
