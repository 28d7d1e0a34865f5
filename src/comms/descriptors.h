// The descriptor limit of the process, which bounds the connections it can
// hold at once.
#pragma once

#include <cstdint>

namespace comms {

// Descriptors the process needs besides its connections and its event
// loops: standard streams, the log, the listeners, the spare descriptor,
// zone and player files being read or written.
inline constexpr std::int64_t spareDescriptors = 32;
// Held by each worker's event loop: its epoll, eventfd and timerfd.
inline constexpr std::int64_t loopDescriptors = 3;

// spareDescriptors, the descriptors of every worker's event loop and, when
// Stats.MetricsPort is on, those of the metrics endpoint: its connections
// (maxHttpConnections), its listening socket and its spare.
std::int64_t KeptDescriptors();

// Opens the descriptors of every worker's event loop (Asio would otherwise
// open them with the first connection served there, and fail where nothing
// can catch it once the limit is reached). Then raises the soft
// RLIMIT_NOFILE to the hard limit, logging "Descriptor limit
// raised from N to M"; then, when Server.MaxPlayers plus KeptDescriptors()
// exceeds the limit, logs a warning and caps the connection slots at the
// limit less KeptDescriptors(), so that connections beyond it are turned away
// as busy while saves and logins still find descriptors. Answers the soft
// limit in force.
std::int64_t RaiseDescriptorLimit();

}  // namespace comms
