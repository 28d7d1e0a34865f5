// Full TLS handshakes against the server as fast as a few threads can make
// them: connect, handshake (no session resumption), close.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

namespace loadgen {

struct HandshakeFigures {
  std::uint64_t done = 0, failed = 0;
  double seconds = 0;
  std::vector<std::int64_t> latencies;  // nanoseconds, sorted
  std::string version, cipher, firstError;
};

HandshakeFigures Handshakes(const sockaddr_storage& address, socklen_t length, int threads,
                            double seconds);

}  // namespace loadgen
