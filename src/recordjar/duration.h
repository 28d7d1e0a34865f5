// Duration syntax shared by the Duration decoder and encoder.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace recordjar {

// Parses an optional sign and one or more decimal numbers, each with an
// optional fraction and a unit (ns, us, µs, μs, ms, s, m, h), such as "300ms",
// "-1.5h" or "2h45m"; the lone "0" is accepted too. Units are lower case.
// Empty when `s` is not of that form or is out of range.
std::optional<std::chrono::nanoseconds> ParseDuration(std::string_view s);

// `d` rounded to the nearest whole second, halves away from zero; a result
// out of range saturates at the largest or smallest duration.
std::chrono::nanoseconds RoundToSecond(std::chrono::nanoseconds d);

}  // namespace recordjar
