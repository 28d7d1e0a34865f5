#include "comms/tally.h"

#include <utility>

namespace comms {

std::int64_t Tally::Count(Clock::time_point now) {
  ++unreported;
  return Due(now);
}

std::int64_t Tally::Due(Clock::time_point now) {
  if (unreported == 0 || (last && now - *last < std::chrono::seconds(1))) return 0;
  last = now;
  return std::exchange(unreported, 0);
}

}  // namespace comms
