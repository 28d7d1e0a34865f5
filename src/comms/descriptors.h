// The descriptor limit of the process, which bounds the connections it can
// hold at once.
#pragma once

#include <cstdint>

namespace comms {

// Descriptors the process needs besides its connections: standard streams,
// the log, the event loop, the listener, the spare descriptor, zone and
// player files being read or written.
inline constexpr std::int64_t spareDescriptors = 32;

// Raises the soft RLIMIT_NOFILE to the hard limit, logging "Descriptor limit
// raised from N to M"; then, when Server.MaxPlayers plus spareDescriptors
// exceeds the limit, logs a warning and caps the connection slots at the
// limit less spareDescriptors, so that connections beyond it are turned away
// as busy while saves and logins still find descriptors. Answers the soft
// limit in force.
std::int64_t RaiseDescriptorLimit();

}  // namespace comms
