#include "server/ticker.h"

#include <asio/steady_timer.hpp>
#include <memory>
#include <utility>

#include "exec/pool.h"

namespace server {
namespace {

struct ticker {
  asio::steady_timer timer;
  const std::chrono::seconds rate;
  const std::function<void()> tick;
};

void await(std::shared_ptr<ticker> t) {
  t->timer.async_wait([t](const std::error_code& ec) {
    if (ec) return;
    t->tick();
    const auto now = std::chrono::steady_clock::now();
    t->timer.expires_at(std::max(t->timer.expiry() + t->rate, now));
    await(t);
  });
}

}  // namespace

void Every(std::chrono::seconds rate, std::function<void()> tick) {
  if (rate <= std::chrono::seconds(0)) return;
  auto t =
      std::make_shared<ticker>(ticker{asio::steady_timer(exec::Context()), rate, std::move(tick)});
  t->timer.expires_after(rate);
  await(std::move(t));
}

}  // namespace server
