#include "comms/accept_errors.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>

namespace comms {

bool ExhaustedError(int e) { return e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM; }

std::optional<std::string> AcceptErrors::line(std::int64_t n) const {
  if (n == 0) return std::nullopt;
  if (n == 1) return fmt::format("Error accepting {}connection: {}", what, lastError);
  return fmt::format("Error accepting {}connection: {} ({} failures since the last report)", what,
                     lastError, n);
}

std::optional<std::string> AcceptErrors::Failed(std::string_view error, bool exhausted,
                                                Clock::time_point now) {
  pause = exhausted ? std::clamp(pause * 2, std::chrono::milliseconds(firstPause), maxPause)
                    : std::chrono::milliseconds(0);
  lastError = error;
  return line(failures.Count(now));
}

std::optional<std::string> AcceptErrors::Accepted(Clock::time_point now) {
  pause = std::chrono::milliseconds(0);
  return line(failures.Due(now));
}

}  // namespace comms
