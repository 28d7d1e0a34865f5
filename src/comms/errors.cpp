#include "comms/errors.h"

#include <cerrno>
#include <string>

namespace comms {
namespace {

class errorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "comms"; }
  std::string message(int e) const override {
    switch (static_cast<errc>(e)) {
      case errc::noLease:
        return "Server Full";
      case errc::idleTimeout:
        return "i/o timeout";
      case errc::writeTimeout:
        return "output not taken within the idle time-out";
      case errc::outputFull:
        return "too much unsent output";
      case errc::fault:
        return "client task failed";
      case errc::hostFull:
        return "Too many connections from one address";
      case errc::shutdown:
        return "server shutting down";
      case errc::handOver:
        return "connection handed over";
    }
    return "unknown comms error";
  }
};

}  // namespace

const std::error_category& category() {
  static const errorCategory c;
  return c;
}

bool Temporary(const std::error_code& ec) {
  if (ec.category() == category()) {
    return ec == errc::noLease || ec == errc::idleTimeout || ec == errc::fault ||
           ec == errc::hostFull || ec == errc::shutdown || ec == errc::handOver;
  }
  if (ec.category() != std::system_category() && ec.category() != std::generic_category()) {
    return false;
  }
  switch (ec.value()) {
    case EINTR:
    case EAGAIN:
    case ETIMEDOUT:
    case ECONNRESET:
    case ECONNABORTED:
    case EMFILE:
    case ENFILE:
      return true;
  }
  return false;
}

}  // namespace comms
