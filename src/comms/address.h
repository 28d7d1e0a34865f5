// Addresses as the logs and the per-address count write them.
#pragma once

#include <asio/ip/tcp.hpp>
#include <string>
#include <string_view>

#include "comms/transport.h"

namespace comms {

// "host:port", the host bracketed when it is an IPv6 address.
std::string JoinHostPort(std::string_view host, std::string_view port);
std::string HostPort(const asio::ip::tcp::endpoint& e);

// The remote address of `s` without the port, an IPv4-mapped IPv6 address
// as IPv4; "?" when the socket cannot tell. What connections are counted by.
std::string RemoteAddress(const Socket& s);

}  // namespace comms
