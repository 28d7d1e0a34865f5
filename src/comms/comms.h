// The network edge: the TCP listener and the count of live connections.
//
// Thread safety: Connections() may be called from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace comms {

// Resolves `host`:`port`, listens there and serves every connection on the
// event::Context() pool, which it runs on the calling thread and the pool's
// workers for ever. Returns only when the listener cannot be set up (logged).
void Listen(std::string_view host, std::string_view port);

// Connections accepted and not yet closed.
std::int64_t Connections();

}  // namespace comms
