// Unique identifiers for Things: "#UID-" and a base-36 counter (0-9, A-Z),
// never reused for the life of the process. Thread-safe and lock-free.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace attr::internal {

inline constexpr std::string_view uidPrefix = "#UID-";

class UIDSource {
 public:
  // "#UID-0", "#UID-1", ..., "#UID-A", ..., "#UID-Z", "#UID-10", ...
  std::string Next();

 private:
  std::atomic<std::uint64_t> next{0};
};

// The next UID of the process-wide source.
std::string NextUID();

}  // namespace attr::internal
