// Open-loop load: when each command is meant to go out, and where each
// client walks before the measured window.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loadgen {

using Clock = std::chrono::steady_clock;

// The intended send times of one client's commands: a Poisson process of
// `rate` arrivals a second (gaps drawn from the exponential distribution),
// the same for the same `seed`. Latency is measured from these times, not
// from when a command could go out, so a server that makes its clients wait
// pays for the wait (no coordinated omission).
class Arrivals {
 public:
  // The first arrival falls one random gap after `start`. REQUIRES: `rate` > 0.
  Arrivals(double rate, std::uint64_t seed, Clock::time_point start);

  // The intended time of the next command.
  Clock::time_point Due() const { return due; }
  // That command has gone out: Due moves one random gap on.
  void Take();

 private:
  double gap();  // seconds

  double meanGap;  // 1 / rate, seconds
  std::uint64_t state;
  Clock::time_point due;
};

// The walks that place clients before the window: line N of a routes text
// is the moves (words such as "n e e") that client N makes after entering
// the game; clients beyond the last line take line N modulo the count.
// Blank lines are walks of no moves; a line starting with '#' is a comment.
class Routes {
 public:
  Routes() = default;
  explicit Routes(std::string_view text);

  bool Empty() const { return walks.empty(); }
  std::size_t Size() const { return walks.size(); }
  // The walk of client `n`. REQUIRES: !Empty().
  const std::vector<std::string>& Of(int n) const;

 private:
  std::vector<std::vector<std::string>> walks;
};

}  // namespace loadgen
