#include "recordjar/duration.h"

#include <array>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

namespace recordjar {
namespace {

constexpr std::uint64_t limit = std::uint64_t{1} << 63;  // one past the largest duration

struct unit {
  std::string_view name;
  std::uint64_t nanoseconds;
};
constexpr std::array<unit, 8> units = {{
    {"ns", 1},
    {"us", 1'000},
    {"\u00b5s", 1'000},  // micro sign
    {"\u03bcs", 1'000},  // Greek small letter mu
    {"ms", 1'000'000},
    {"s", 1'000'000'000},
    {"m", 60'000'000'000},
    {"h", 3'600'000'000'000},
}};

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading digits of `s` as an integer; empty on overflow.
std::optional<std::uint64_t> leadingInt(std::string_view& s) {
  std::uint64_t x = 0;
  std::size_t i = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    if (x > limit / 10) return std::nullopt;
    x = x * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (x > limit) return std::nullopt;
  }
  s.remove_prefix(i);
  return x;
}

// The leading digits of `s` as a fraction x / scale; digits past the
// precision of 64 bits are consumed and ignored.
std::pair<std::uint64_t, double> leadingFraction(std::string_view& s) {
  std::uint64_t x = 0;
  double scale = 1;
  bool overflow = false;
  std::size_t i = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    if (overflow) continue;
    if (x > (limit - 1) / 10) {
      overflow = true;
      continue;
    }
    const std::uint64_t y = x * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (y > limit) {
      overflow = true;
      continue;
    }
    x = y;
    scale *= 10;
  }
  s.remove_prefix(i);
  return {x, scale};
}

}  // namespace

std::optional<std::chrono::nanoseconds> ParseDuration(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s == "0") return std::chrono::nanoseconds{0};
  if (s.empty()) return std::nullopt;
  std::uint64_t total = 0;
  while (!s.empty()) {
    if (!(s[0] == '.' || isDigit(s[0]))) return std::nullopt;
    const std::size_t before = s.size();
    const auto whole = leadingInt(s);
    if (!whole) return std::nullopt;
    const bool pre = s.size() != before;
    std::uint64_t fraction = 0;
    double scale = 1;
    bool post = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      const std::size_t atFraction = s.size();
      std::tie(fraction, scale) = leadingFraction(s);
      post = s.size() != atFraction;
    }
    if (!pre && !post) return std::nullopt;  // "." alone
    std::size_t i = 0;
    while (i < s.size() && s[i] != '.' && !isDigit(s[i])) ++i;
    if (i == 0) return std::nullopt;  // a number without a unit
    const std::string_view name = s.substr(0, i);
    s.remove_prefix(i);
    const unit* u = nullptr;
    for (const unit& candidate : units) {
      if (candidate.name == name) u = &candidate;
    }
    if (!u) return std::nullopt;
    if (*whole > limit / u->nanoseconds) return std::nullopt;
    std::uint64_t v = *whole * u->nanoseconds;
    if (fraction > 0) {
      v += static_cast<std::uint64_t>(static_cast<double>(fraction) *
                                      (static_cast<double>(u->nanoseconds) / scale));
      if (v > limit) return std::nullopt;
    }
    total += v;
    if (total > limit) return std::nullopt;
  }
  if (negative) return std::chrono::nanoseconds{static_cast<std::int64_t>(0 - total)};
  if (total > limit - 1) return std::nullopt;
  return std::chrono::nanoseconds{static_cast<std::int64_t>(total)};
}

std::chrono::nanoseconds RoundToSecond(std::chrono::nanoseconds d) {
  using rep = std::chrono::nanoseconds::rep;
  constexpr rep second = 1'000'000'000;
  const rep n = d.count();
  rep r = n % second;
  if (n < 0) {
    r = -r;
    if (r + r < second) return std::chrono::nanoseconds{n + r};
    if (n >= std::numeric_limits<rep>::min() + second - r)
      return std::chrono::nanoseconds{n - second + r};
    return std::chrono::nanoseconds{std::numeric_limits<rep>::min()};
  }
  if (r + r < second) return std::chrono::nanoseconds{n - r};
  if (n <= std::numeric_limits<rep>::max() - (second - r)) {
    return std::chrono::nanoseconds{n + second - r};
  }
  return std::chrono::nanoseconds{std::numeric_limits<rep>::max()};
}

}  // namespace recordjar
