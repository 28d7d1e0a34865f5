// The network edge: the listeners (TCP, and TLS and web when set), the count
// of live connections and the bytes sent to them.
//
// Thread safety: Connections() and BytesSent() may be called from any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "comms/control.h"

namespace comms {

// What a connection runs over.
enum class Kind { tcp, tls, websocket };

// Resolves `host`:`port`, listens there (and on Server.TLSPort and
// Server.WebPort when set) and serves every connection on the
// exec::Context() pool (which the caller runs). False when the plain
// listener cannot be set up (logged).
bool Listen(std::string_view host, std::string_view port);

// Listen, but on the plain listening socket of the previous process; the TLS
// and web listeners are set up afresh on `host`. False when the plain one
// cannot be taken over (logged).
bool ListenOn(std::string_view host, const Listening& listener);

// Serves each of `connections` again, its front end resuming where it was.
void TakeBack(const std::vector<Handed>& connections);

// Connections accepted and not yet closed: all, or those of one kind.
std::int64_t Connections();
std::int64_t Connections(Kind kind);
// Bytes written to connections since start-up.
std::uint64_t BytesSent();

}  // namespace comms
