#include "system.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace loadgen {

std::optional<ProcFigures> ReadProc(int pid) {
  ProcFigures f;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The command name is in parentheses and may hold spaces: count fields
  // from the last closing parenthesis. utime and stime are fields 14 and 15.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && rest >> field; ++n) {
    if (n == 14) utime = std::stoull(field);
    if (n == 15) stime = std::stoull(field);
  }
  f.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));

  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) f.rssKiB = std::stol(line.substr(6));
    if (line.starts_with("VmHWM:")) f.hwmKiB = std::stol(line.substr(6));
  }
  return f;
}

std::optional<Address> LoopbackAddress(const std::string& host, int port, std::string& error) {
  if (port <= 0 || port > 65535) {
    error = "port out of range: " + std::to_string(port);
    return std::nullopt;
  }
  Address a;
  const std::string name = host == "localhost" ? "127.0.0.1" : host;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
  if (::inet_pton(AF_INET, name.c_str(), &v4->sin_addr) == 1) {
    if ((ntohl(v4->sin_addr.s_addr) >> 24) != 127) {
      error = "refusing " + host + ": only loopback addresses (127.0.0.0/8, ::1, localhost)";
      return std::nullopt;
    }
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    a.length = sizeof *v4;
    return a;
  }
  if (::inet_pton(AF_INET6, name.c_str(), &v6->sin6_addr) == 1 &&
      std::memcmp(&v6->sin6_addr, &in6addr_loopback, sizeof in6addr_loopback) == 0) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    a.length = sizeof *v6;
    return a;
  }
  error = "refusing " + host + ": only loopback addresses (127.0.0.0/8, ::1, localhost)";
  return std::nullopt;
}

long RaiseDescriptorLimit() {
  rlimit r{};
  if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return -1;
  r.rlim_cur = r.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &r);
  ::getrlimit(RLIMIT_NOFILE, &r);
  return static_cast<long>(r.rlim_cur);
}

}  // namespace loadgen
