// Counts events of one kind for the log: the first is reported at once,
// later ones at most once a second, each report with the count since the
// one before. Pure: the caller passes the time.
//
// Thread safety: none; its owner guards it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace comms {

class Tally {
 public:
  using Clock = std::chrono::steady_clock;

  // Counts one event at `now`. Answers the count to report now (this one and
  // those not reported before it), or 0 while the last report is less than a
  // second old.
  std::int64_t Count(Clock::time_point now);
  // The events not reported yet, to report now that the last report is a
  // second old; 0 when there are none or it is younger.
  std::int64_t Due(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last;  // when the last report was made
  std::int64_t unreported = 0;
};

}  // namespace comms
