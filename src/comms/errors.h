// The connection errors of the client itself (everything else is a network
// error from the platform) and which errors count as temporary.
#pragma once

#include <system_error>

namespace comms {

enum class errc {
  noLease = 1,   // "Server Full": no free connection slot; temporary
  idleTimeout,   // the read deadline passed; temporary
  writeTimeout,  // output not taken by the client within the idle time-out
  outputFull,    // more unsent output than the client may have queued
  fault,         // the connection's task ended through a fault; temporary
  hostFull,      // Server.MaxPerHost connections from the remote address; temporary
  shutdown,      // the server is stopping; temporary
  handOver,      // the connection goes to the next server process; temporary
};

const std::error_category& category();
inline std::error_code make_error_code(errc e) { return {static_cast<int>(e), category()}; }

// Whether a network error or one of ours is temporary: our temporary codes,
// time-outs, interruptions, resets and aborts, and running out of
// descriptors. End of input and everything else is permanent.
bool Temporary(const std::error_code& ec);

}  // namespace comms

template <>
struct std::is_error_code_enum<comms::errc> : std::true_type {};
