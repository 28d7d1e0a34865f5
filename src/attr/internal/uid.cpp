#include "attr/internal/uid.h"

namespace attr::internal {
namespace {

constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

UIDText::UIDText(std::uint64_t n) {
  std::size_t p = sizeof buf;
  do {
    buf[--p] = digits[n % 36];
    n /= 36;
  } while (n != 0);
  p -= uidPrefix.size();
  uidPrefix.copy(buf + p, uidPrefix.size());
  start = static_cast<std::uint8_t>(p);
}

std::optional<std::uint64_t> ParseUID(std::string_view uid) {
  if (!uid.starts_with(uidPrefix)) return std::nullopt;
  const auto number = uid.substr(uidPrefix.size());
  // UIDText writes no leading zero.
  if (number.empty() || (number[0] == '0' && number.size() > 1)) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : number) {
    std::uint64_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<std::uint64_t>(c - '0');
    } else if (c >= 'A' && c <= 'Z') {
      d = static_cast<std::uint64_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (n > (UINT64_MAX - d) / 36) return std::nullopt;
    n = n * 36 + d;
  }
  return n;
}

std::uint64_t UIDSource::Take() { return next.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t TakeUID() {
  static UIDSource source;
  return source.Take();
}

}  // namespace attr::internal
