// What the accept loop does when accepting fails: how long it pauses before
// the next try and which failures it logs. Pure: the caller passes the time.
//
// Thread safety: none; the accept loop owns it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace comms {

class AcceptErrors {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds firstPause{10};
  static constexpr std::chrono::milliseconds maxPause{1000};

  // Notes a failure with the error text `what` at `now`; `exhausted` when it
  // is one that waiting can end (no descriptor or no memory left), which
  // makes the pause 10 ms, then twice as long with each such failure in a
  // row, up to 1 s. Answers the line to log, or nullopt: at most one line a
  // second, the first at once ("Error accepting connection: WHAT"), later
  // ones with the number of failures since the line before.
  std::optional<std::string> Failed(std::string_view what, bool exhausted, Clock::time_point now);
  // Notes a connection accepted at `now`: no more pause. Answers the line
  // reporting the failures not logged yet, if there are any and the last
  // line is a second old.
  std::optional<std::string> Accepted(Clock::time_point now);
  // The pause before the next accept.
  std::chrono::milliseconds Pause() const { return pause; }

 private:
  std::string line(std::string_view what) const;

  std::chrono::milliseconds pause{0};
  std::optional<Clock::time_point> lastLine;  // when the last line was logged
  std::string lastWhat;
  std::int64_t unlogged = 0;  // failures since the last line
};

// Whether the errno value `e` says descriptors or memory ran out.
bool ExhaustedError(int e);

}  // namespace comms
