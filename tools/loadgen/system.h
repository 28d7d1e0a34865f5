// What the tool asks of the operating system: the server's figures from
// /proc, the loopback-only address check and the descriptor limit.
#pragma once

#include <sys/socket.h>

#include <optional>
#include <string>

namespace loadgen {

struct ProcFigures {
  double cpuSeconds = 0;  // user + system time so far
  long rssKiB = 0;        // VmRSS
  long hwmKiB = 0;        // VmHWM, the peak resident set
};

// The figures of process `pid`; nothing when it cannot be read.
std::optional<ProcFigures> ReadProc(int pid);

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// `host` and `port` as a socket address, only when `host` is "localhost", an
// IPv4 address in 127.0.0.0/8 or ::1; otherwise nothing and `error` says why.
std::optional<Address> LoopbackAddress(const std::string& host, int port, std::string& error);

// Raises the soft limit of open descriptors to the hard limit; returns it.
long RaiseDescriptorLimit();

}  // namespace loadgen
