#include "comms/accept_errors.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>

namespace comms {

bool ExhaustedError(int e) { return e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM; }

std::string AcceptErrors::line(std::string_view what) const {
  if (unlogged <= 1) return fmt::format("Error accepting connection: {}", what);
  return fmt::format("Error accepting connection: {} ({} failures since the last report)", what,
                     unlogged);
}

std::optional<std::string> AcceptErrors::Failed(std::string_view what, bool exhausted,
                                                Clock::time_point now) {
  pause = exhausted ? std::clamp(pause * 2, std::chrono::milliseconds(firstPause), maxPause)
                    : std::chrono::milliseconds(0);
  ++unlogged;
  lastWhat = what;
  if (lastLine && now - *lastLine < std::chrono::seconds(1)) return std::nullopt;
  lastLine = now;
  auto text = line(what);
  unlogged = 0;
  return text;
}

std::optional<std::string> AcceptErrors::Accepted(Clock::time_point now) {
  pause = std::chrono::milliseconds(0);
  if (unlogged == 0 || (lastLine && now - *lastLine < std::chrono::seconds(1))) return std::nullopt;
  lastLine = now;
  auto text = line(lastWhat);
  unlogged = 0;
  return text;
}

}  // namespace comms
