#include "event/pool.h"

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <sched.h>
#include <thread>
#include <vector>

namespace event {

asio::io_context& Context() {
  // Never destroyed: handlers may still be queued when the process exits.
  static auto* context = new asio::io_context();
  return *context;
}

int Workers() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(2, cpus);
}

void Run(int threads) {
  if (threads <= 0) threads = Workers();
  auto& context = Context();
  auto work = asio::make_work_guard(context);
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back([&context] { context.run(); });
  context.run();
  for (auto& t : pool) t.join();
}

void Stop() { Context().stop(); }

}  // namespace event
