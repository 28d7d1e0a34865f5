// The listener: resolves an address, listens on it and accepts connections,
// each served by a Client with a front end from `newFrontend`.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "comms/frontend_port.h"
#include "comms/transport.h"

namespace comms {

// Sets up the listener on `host`:`port` ("0": any free port) and starts its
// accept loop on exec::Context(); connections are numbered from 0. Returns
// the port listened on, or 0 when the listener cannot be set up (logged as
// "Error resolving local address: %s" or "Error setting up listener: %s").
std::uint16_t Open(std::string_view host, std::string_view port, NewFrontend newFrontend);

// What a listener does with each accepted connection and its number.
using Accepted = std::function<void(Socket, std::uint64_t)>;
// The next connection number, shared by the listeners that count together.
using Numbers = std::shared_ptr<std::atomic<std::uint64_t>>;

// Serves each connection as plain TCP with a front end from `newFrontend`.
Accepted Plain(NewFrontend newFrontend);

// As Open, but each connection goes to `accepted` with the next of
// `numbers`, and the log lines read "Accepting `what`connections on: %s" and
// "Error accepting `what`connection: %s". An empty `what` marks the plain
// listener, the one a reboot hands over. A connection turned away for want
// of descriptors is sent `refusal` (else the busy farewell).
std::uint16_t OpenWith(std::string_view host, std::string_view port, std::string_view what,
                       Accepted accepted, Numbers numbers,
                       std::optional<std::string> refusal = std::nullopt);

// Writes what of `bytes` fits into the send buffer of the connection `fd`,
// without waiting; for a connection about to be closed.
void SendNow(int fd, std::string_view bytes);

// As OpenWith for the plain listener, on a listening socket taken over from
// the previous process. Returns 0 when `descriptor` is not a socket (logged
// as "Error taking over listener: %s").
std::uint16_t Adopt(int descriptor, Accepted accepted, Numbers numbers);

// False from StopAccepting to ResumeAccepting. Thread-safe.
bool Accepting();

}  // namespace comms
