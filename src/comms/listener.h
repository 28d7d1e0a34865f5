// The listener: resolves an address, listens on it and accepts connections,
// each served by a Client with a front end from `newFrontend`.
#pragma once

#include <cstdint>
#include <string_view>

#include "comms/client.h"

namespace comms {

// Sets up the listener on `host`:`port` ("0": any free port) and starts its
// accept loop on event::Context(); connections are numbered from 0. Returns
// the port listened on, or 0 when the listener cannot be set up (logged as
// "Error resolving local address: %s" or "Error setting up listener: %s").
std::uint16_t Open(std::string_view host, std::string_view port, NewFrontend newFrontend);

}  // namespace comms
