#include "comms/address.h"

#include <fmt/format.h>

namespace comms {

std::string JoinHostPort(std::string_view host, std::string_view port) {
  if (host.find(':') != std::string_view::npos) return fmt::format("[{}]:{}", host, port);
  return fmt::format("{}:{}", host, port);
}

std::string HostPort(const asio::ip::tcp::endpoint& e) {
  return JoinHostPort(e.address().to_string(), std::to_string(e.port()));
}

std::string RemoteAddress(const Socket& s) {
  std::error_code ec;
  auto a = s.remote_endpoint(ec).address();
  if (ec) return "?";
  if (a.is_v6() && a.to_v6().is_v4_mapped()) {
    a = asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
  }
  return a.to_string();
}

}  // namespace comms
