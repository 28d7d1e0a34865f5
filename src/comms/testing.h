// A terminal for tests: a TCP client on the loopback interface whose reads
// are bounded in time. Subclasses may speak another protocol over the
// connection (TLS, WebSocket) by overriding how bytes go out and come in.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace comms::testing {

// A loopback port below the kernel's ephemeral range (32768 up, where a
// client socket in TIME-WAIT may hold it) that was free a moment ago: one
// picked at random from 20000-32767 that could be bound.
inline std::uint16_t FreePort() {
  static std::mt19937 pick(std::random_device{}());
  std::uniform_int_distribution<int> ports(20000, 32767);
  for (;;) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(ports(pick)));
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    if (free) return ntohs(a.sin_port);
  }
}

class Terminal {
 public:
  // Connects to 127.0.0.1:`port`; Connected() tells whether it worked. A
  // `receiveBuffer` above zero fixes the socket's receive buffer (bytes), so
  // that a terminal that does not read soon holds back the server's output.
  // A `from` address (another loopback one, "127.0.0.2") is the one it
  // connects from, so that the server sees another client address.
  explicit Terminal(std::uint16_t port, int receiveBuffer = 0, const char* from = nullptr)
      : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (fd >= 0 && receiveBuffer > 0) {
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    if (fd >= 0 && from) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      ::inet_pton(AF_INET, from, &local.sin_addr);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) Close();
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Close();
  }
  virtual ~Terminal() { Close(); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Connected() const { return fd >= 0; }

  // Sends every byte of `bytes`; false when the connection failed.
  virtual bool Send(std::string_view bytes) { return SendRaw(bytes); }

  // Sends every byte of `bytes` on the TCP connection as they are.
  bool SendRaw(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Reads until what has arrived (and not been taken) holds `want`; false
  // when `within` passes or the server closes first.
  bool ReadUntil(std::string_view want, std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (got.find(want) == std::string::npos) {
      if (!readSome(end)) return false;
    }
    return true;
  }

  // Reads until the server closes the connection; false when `within`
  // passes first.
  bool ReadToEnd(std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (!eof) {
      if (!readSome(end) && !eof) return false;
    }
    return true;
  }

  // Everything that has arrived and not been taken; clears it.
  std::string Take() { return std::exchange(got, {}); }
  const std::string& Received() const { return got; }

  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

 protected:
  static constexpr long nothingYet = -2;
  // What has arrived, as this terminal shows it: a count of bytes put in
  // `buf`, 0 at end of input, -1 on error, nothingYet when the bytes that
  // came decode to nothing so far.
  virtual long receive(char* buf, std::size_t size) { return ::recv(fd, buf, size, 0); }
  // Whether decoded input waits without a byte on the socket.
  virtual bool buffered() const { return false; }
  // Adds decoded input that arrived outside receive.
  void arrived(std::string_view bytes) { got += bytes; }
  int fd;

 private:
  // One read of what has arrived; false on time-out, end of input or error.
  bool readSome(std::chrono::steady_clock::time_point end) {
    if (fd < 0 || eof) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (!buffered() && ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    const auto n = receive(buf, sizeof buf);
    if (n == nothingYet) return true;
    if (n <= 0) {
      eof = true;
      return false;
    }
    got.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  bool eof = false;
  std::string got;
};

}  // namespace comms::testing
