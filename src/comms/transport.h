// The byte stream under a client's line reader and writer: plain TCP, TLS
// or WebSocket. The client reads, writes, times out and closes the same way
// over each; only the bytes on the wire differ.
//
// Thread safety: none; every operation runs on the connection's strand.
#pragma once

#include <asio/awaitable.hpp>
#include <asio/buffer.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

#include "comms/comms.h"

namespace comms {

using Strand = asio::strand<asio::io_context::executor_type>;
using Socket = asio::basic_stream_socket<asio::ip::tcp, Strand>;

class Transport {
 public:
  using Done = std::function<void(const std::error_code&)>;
  virtual ~Transport() = default;

  // The TCP connection at the bottom: options, addresses, closing.
  virtual Socket& Lowest() = 0;

  // What runs over it. Only plain TCP keeps no state in the process, so only
  // it can be handed to the next one at a reboot.
  virtual Kind Which() const = 0;

  // Reads some input into `into` (its count returned); a signal on `slot`
  // cancels it. End of input is asio::error::eof.
  virtual asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer into,
                                                asio::cancellation_slot slot,
                                                std::error_code& ec) = 0;

  // Writes all of `data`, in order; the pieces and their bytes stay valid
  // until `done` runs. A signal on `slot` cancels it. One write at a time.
  virtual void Write(const std::vector<asio::const_buffer>& data, asio::cancellation_slot slot,
                     Done done) = 0;

  // Whether the bytes may carry telnet negotiation; a WebSocket's do only
  // with the telnet subprotocol.
  virtual bool Telnet() const { return true; }

  // Ends the protocol above TCP politely (TLS close_notify, a WebSocket
  // close frame whose code tells `why` the connection ends) once the output
  // has drained; `slot` bounds it.
  virtual asio::awaitable<void> Finish(std::error_code why, asio::cancellation_slot slot) = 0;
};

// Plain TCP: bytes as they are.
std::unique_ptr<Transport> NewTcp(Socket socket);

}  // namespace comms
