// Admits an accepted connection: counts it among the live ones, gives it a
// slot (or its refusal) and, with a slot, a front end, then starts it; the
// slot goes back and the count down when its task ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "comms/frontend_port.h"
#include "comms/transport.h"

namespace comms {

// `transport` is ready for lines (any handshake done).
void Serve(std::unique_ptr<Transport> transport, std::uint64_t sequence,
           const NewFrontend& newFrontend);
// Serve for a connection taken over from the previous process; `input` is
// what that one had read and not yet handed on.
void Adopt(std::unique_ptr<Transport> transport, std::uint64_t sequence,
           const NewFrontend& newFrontend, std::string_view input);

}  // namespace comms
