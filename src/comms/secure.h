// The ways in besides plain TCP: TLS, and the web listener (the client page
// over HTTP and the game over a WebSocket). Each accepted connection first
// gets through its handshake, within handshakeLimit (or Server.IdleTimeout
// when shorter), and is then served by a Client like any other; a handshake
// that fails or stalls is logged and closed and never holds a slot.
#pragma once

#include <asio/cancellation_signal.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "comms/listener.h"
#include "comms/quota.h"
#include "logging/conn.h"

namespace comms {

inline constexpr auto handshakeLimit = std::chrono::seconds(10);
// Handshakes under way at once, TLS and web together; more are closed at
// once, so stalled ones cannot take every descriptor from the players.
inline constexpr std::int64_t maxHandshakes = 256;

// A place for the handshake of connection `sequence` on `socket`: at most
// maxHandshakes under way, and Server.HandshakesPerHost from its remote
// address (0: no limit of its own). When refused, `socket` is closed and
// nullopt returned; refusals are logged at most once a second, the first at
// once ("[N] handshake refused: 256 under way", "[N] handshake refused: 8
// under way from one address"), later lines with the count since the one
// before.
std::optional<Quota::Ticket> TakeHandshake(Socket& socket, std::uint64_t sequence);

// Starts `timer` to pass `after` from now; the signal fires when it passes.
// Shared with the timer's handler, which may run after the task that waits
// has moved on.
std::shared_ptr<asio::cancellation_signal> Deadline(asio::steady_timer& timer,
                                                    std::chrono::steady_clock::duration after);
// Deadline for the handshake limit, or Server.IdleTimeout when shorter.
std::shared_ptr<asio::cancellation_signal> HandshakeDeadline(asio::steady_timer& timer);

// True when the server stopped accepting (it shuts down or reboots) while a
// handshake was under way: the connection is then logged, closed and not
// served.
bool Dropped(Socket& socket, const logging::Conn& log);

// TLS 1.2 or 1.3 with the certificate and key of Server.TLSCert and
// Server.TLSKey (under Server.DataDir); empty when they cannot be loaded
// (logged as "Error setting up TLS: %s").
Accepted TlsAccepted(NewFrontend newFrontend);

// The page files of `pageDir` and the WebSocket at /ws, whose origins
// Server.WebOrigins lets in. A file that cannot be read is logged and
// answers 404.
Accepted WebAccepted(NewFrontend newFrontend, std::string_view pageDir);

}  // namespace comms
