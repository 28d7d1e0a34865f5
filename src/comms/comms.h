// The network edge: the listeners (TCP, and TLS and web when set), the
// endpoints outside the game (metrics), the count of live connections and
// the bytes sent to them.
//
// Thread safety: Connections(), WatchConnections, BytesSent() and
// BytesCompressed() may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "comms/control.h"
#include "web/http.h"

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

// The whole HTTP response to a request.
using HttpRespond = std::function<std::string(const web::Request&)>;
// Connections an HTTP endpoint serves at once; it holds these, its listening
// socket and its spare descriptor (see descriptors.h).
inline constexpr std::int64_t maxHttpConnections = 8;

// Listens on `host`:`port` with the game's accept loop (its pause when
// descriptors run out, its log lines, "Accepting `what`connections on: %s")
// and answers each connection's one request with `respond` (an unreadable
// one with 400 or 431), then closes it; a request not in within 5 s gets no
// answer. Beyond maxHttpConnections at once a connection is answered 503 and
// closed at once, logged at most once a second ("`what`connection refused:
// 8 under way"). Returns the port, or 0 when the listener cannot be set up
// (logged as Listen does).
std::uint16_t ServeHttp(std::string_view host, std::string_view port, std::string_view what,
                        HttpRespond respond);

// Connections accepted and not yet closed: all, or those of one kind.
std::int64_t Connections();
std::int64_t Connections(Kind kind);

// What a stopping server is told about the connections: `opened` after each
// one opened from now on is counted (one accepted as accepting stopped),
// `none` once no connection is left. Both are called with no lock held, on
// the thread that opens or closes the connection.
struct Watch {
  std::function<void()> opened;
  std::function<void()> none;
};
// Watches the connections until none is left: then `none` is called (at once,
// on this thread, when none is open now) and the watch ends. A watch replaces
// the one before; an empty one ends it.
void WatchConnections(Watch watch);

// Bytes written to connections since start-up.
std::uint64_t BytesSent();
// Bytes given to MCCP2 compression since start-up (`in`) and what it made of
// them (`out`, counted in BytesSent too).
struct Compressed {
  std::uint64_t in = 0, out = 0;
};
Compressed BytesCompressed();

}  // namespace comms
