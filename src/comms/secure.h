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
#include <string_view>

#include "comms/client.h"
#include "comms/listener.h"

namespace comms {

inline constexpr auto handshakeLimit = std::chrono::seconds(10);

// Starts `timer` for the handshake limit; the signal fires when it passes.
// Shared with the timer's handler, which may run after the handshake's task
// has moved on.
std::shared_ptr<asio::cancellation_signal> HandshakeDeadline(asio::steady_timer& timer);

// TLS 1.2 or 1.3 with the certificate and key of Server.TLSCert and
// Server.TLSKey (under Server.DataDir); empty when they cannot be loaded
// (logged as "Error setting up TLS: %s").
Accepted TlsAccepted(NewFrontend newFrontend);

// The page files of `pageDir` and the WebSocket at /ws, whose origins
// Server.WebOrigins lets in. A file that cannot be read is logged and
// answers 404.
Accepted WebAccepted(NewFrontend newFrontend, std::string_view pageDir);

}  // namespace comms
