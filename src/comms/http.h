// HTTP on a connection: reading a request head, for the web listener and
// the metrics endpoint alike.
#pragma once

#include <asio/awaitable.hpp>
#include <asio/cancellation_signal.hpp>
#include <cstddef>
#include <string>
#include <system_error>

#include "comms/transport.h"
#include "web/http.h"

namespace comms {

// Reads from `socket` into `head` until the bytes hold a request head that
// parses (Done; `req` and `used` as web::ParseRequest leaves them, `head`
// keeping what came after it) or cannot (Bad, TooLarge). On a read error,
// the signal on `slot` included, sets `ec` and answers Incomplete.
asio::awaitable<web::Parsed> ReadRequest(Socket& socket, std::string& head, web::Request& req,
                                         std::size_t& used, asio::cancellation_slot slot,
                                         std::error_code& ec);

}  // namespace comms
