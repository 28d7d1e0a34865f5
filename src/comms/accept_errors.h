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

#include "comms/tally.h"

namespace comms {

class AcceptErrors {
 public:
  using Clock = Tally::Clock;
  static constexpr std::chrono::milliseconds firstPause{10};
  static constexpr std::chrono::milliseconds maxPause{1000};

  // For the listener whose lines read "Error accepting `what`connection"
  // ("metrics "; empty for the game's listeners).
  explicit AcceptErrors(std::string_view what = "") : what(what) {}

  // Notes a failure with the error text `error` at `now`; `exhausted` when it
  // is one that waiting can end (no descriptor or no memory left), which
  // makes the pause 10 ms, then twice as long with each such failure in a
  // row, up to 1 s. Answers the line to log, or nullopt: at most one line a
  // second, the first at once ("Error accepting connection: ERROR"), later
  // ones with the number of failures since the line before.
  std::optional<std::string> Failed(std::string_view error, bool exhausted, Clock::time_point now);
  // Notes a connection accepted at `now`: no more pause. Answers the line
  // reporting the failures not logged yet, if there are any and the last
  // line is a second old.
  std::optional<std::string> Accepted(Clock::time_point now);
  // The pause before the next accept.
  std::chrono::milliseconds Pause() const { return pause; }

 private:
  std::optional<std::string> line(std::int64_t failures) const;

  std::string what;
  std::chrono::milliseconds pause{0};
  Tally failures;
  std::string lastError;
};

// Whether the errno value `e` says descriptors or memory ran out.
bool ExhaustedError(int e);

}  // namespace comms
