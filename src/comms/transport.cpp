#include "comms/transport.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <utility>

namespace comms {
namespace {

class tcp final : public Transport {
 public:
  explicit tcp(Socket s) : socket(std::move(s)) {}
  Socket& Lowest() override { return socket; }
  Kind Which() const override { return Kind::tcp; }

  asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer into, asio::cancellation_slot slot,
                                        std::error_code& ec) override {
    return socket.async_read_some(
        into, asio::bind_cancellation_slot(slot, asio::redirect_error(asio::use_awaitable, ec)));
  }

  void Write(const std::vector<asio::const_buffer>& data, asio::cancellation_slot slot,
             Done done) override {
    auto written = asio::bind_cancellation_slot(
        slot, [done = std::move(done)](const std::error_code& ec, std::size_t) { done(ec); });
    // One piece takes the write path for a single buffer, the cheaper one.
    if (data.size() == 1) {
      asio::async_write(socket, data.front(), std::move(written));
    } else {
      asio::async_write(socket, data, std::move(written));
    }
  }

  asio::awaitable<void> Finish(std::error_code, asio::cancellation_slot) override { co_return; }

 private:
  Socket socket;
};

}  // namespace

std::unique_ptr<Transport> NewTcp(Socket socket) {
  return std::make_unique<tcp>(std::move(socket));
}

}  // namespace comms
