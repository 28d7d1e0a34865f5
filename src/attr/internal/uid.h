// Unique identifiers for Things: "#UID-" and a base-36 counter (0-9, A-Z),
// never reused for the life of the process. Thread-safe and lock-free.
// A Thing keeps only the counter's number and writes the text when asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace attr::internal {

inline constexpr std::string_view uidPrefix = "#UID-";

// The text of the UID numbered `n`, held in place (no allocation).
class UIDText {
 public:
  explicit UIDText(std::uint64_t n);
  std::string_view Get() const { return {buf + start, sizeof buf - start}; }

 private:
  char buf[uidPrefix.size() + 13];  // 2^64 needs 13 base-36 digits
  std::uint8_t start;               // where the text begins in buf
};

// The number of the UID written as `uid`; nullopt for any text that is not
// exactly what UIDText writes.
std::optional<std::uint64_t> ParseUID(std::string_view uid);

class UIDSource {
 public:
  // 0, 1, 2, ...: the numbers of "#UID-0", "#UID-1", ...
  std::uint64_t Take();
  // "#UID-0", "#UID-1", ..., "#UID-A", ..., "#UID-Z", "#UID-10", ...
  std::string Next() { return std::string(UIDText(Take()).Get()); }

 private:
  std::atomic<std::uint64_t> next{0};
};

// The number of the next UID of the process-wide source.
std::uint64_t TakeUID();

}  // namespace attr::internal
