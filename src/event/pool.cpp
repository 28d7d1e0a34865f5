#include "event/pool.h"

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <thread>
#include <vector>

namespace event {

asio::io_context& Context() {
  // Never destroyed: handlers may still be queued when the process exits.
  static auto* context = new asio::io_context();
  return *context;
}

void Run(int threads) {
  if (threads <= 0) threads = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
  auto& context = Context();
  auto work = asio::make_work_guard(context);
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back([&context] { context.run(); });
  context.run();
  for (auto& t : pool) t.join();
}

void Stop() { Context().stop(); }

}  // namespace event
