#include "exec/pool.h"

#include <sched.h>

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace exec {
namespace {

struct contexts {
  // Each context is run by one thread, which its hint of 1 lets it rely on;
  // the first one may have more (see Run) and gets no hint.
  contexts() {
    all.push_back(std::make_unique<asio::io_context>());
    for (int i = 1; i < Workers(); ++i) all.push_back(std::make_unique<asio::io_context>(1));
  }
  std::vector<std::unique_ptr<asio::io_context>> all;
  std::atomic<std::size_t> next{0};
};

contexts& pool() {
  // Never destroyed: handlers may still be queued when the process exits.
  static auto* p = new contexts();
  return *p;
}

}  // namespace

asio::io_context& Context() { return *pool().all.front(); }

asio::io_context& NextContext() {
  auto& p = pool();
  return *p.all[p.next.fetch_add(1, std::memory_order_relaxed) % p.all.size()];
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
  auto& all = pool().all;
  const int count = static_cast<int>(all.size());
  threads = std::max(threads, count);
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  for (auto& c : all) work.push_back(asio::make_work_guard(*c));
  std::vector<std::thread> workers;
  for (int i = 1; i < threads; ++i) {
    auto& context = *all[i < count ? i : 0];
    workers.emplace_back([&context] { context.run(); });
  }
  all.front()->run();
  for (auto& t : workers) t.join();
}

void Stop() {
  for (auto& c : pool().all) c->stop();
}

void After(std::chrono::nanoseconds delay, std::function<void()> task) {
  auto timer = std::make_shared<asio::steady_timer>(Context(), delay);
  timer->async_wait([timer, task = std::move(task)](const std::error_code& ec) {
    if (!ec) task();
  });
}

}  // namespace exec
