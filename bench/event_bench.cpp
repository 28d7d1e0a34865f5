// The event queue under a million pending events: the heap each pending
// event costs, and how fast an event is queued and cancelled again.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "event/fake_thing.h"
#include "event/queue.h"
#include "exec/pool.h"

namespace {

using namespace std::chrono_literals;

constexpr int pendingEvents = 1'000'000;

std::shared_ptr<has::Thing> actor() {
  return std::make_shared<event::fake::Thing>(
      "#UID-1", std::vector<std::shared_ptr<has::Attribute>>{
                    std::make_shared<event::fake::Name>("a small green ball")});
}

// Bytes in use on the heap, from the allocator's own books.
std::int64_t heapInUse() { return static_cast<std::int64_t>(mallinfo2().uordblks); }

// Queues a million events due in an hour, reads the heap growth per event,
// then cancels them all.
void BM_PendingEventBytes(benchmark::State& state) {
  const auto thing = actor();
  std::vector<event::Cancel> handles;
  handles.reserve(pendingEvents);
  for (auto _ : state) {
    const auto before = heapInUse();
    for (int i = 0; i < pendingEvents; ++i) {
      handles.push_back(event::Queue(thing, "$ACTION", 1h, 30min));
    }
    const auto after = heapInUse();
    state.counters["bytes_per_event"] =
        static_cast<double>(after - before) / static_cast<double>(pendingEvents);
    state.PauseTiming();
    for (auto& h : handles) h.Close();
    handles.clear();
    std::this_thread::sleep_for(500ms);  // let the workers drop the cancelled timers
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PendingEventBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

// Queue and Close in pairs while a million other events are pending, due
// among them (a new earliest timer would also wake the reactor each time).
void BM_QueueAndCancel(benchmark::State& state) {
  const auto thing = actor();
  std::vector<event::Cancel> background;
  background.reserve(pendingEvents);
  for (int i = 0; i < pendingEvents; ++i) {
    background.push_back(event::Queue(thing, "$RESET", 1h, 30min));
  }
  for (auto _ : state) {
    event::Queue(thing, "$CLEANUP", 1h, 30min).Close();
  }
  state.SetItemsProcessed(state.iterations());
  for (auto& h : background) h.Close();
}
BENCHMARK(BM_QueueAndCancel)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  std::thread pool([] { exec::Run(2); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  exec::Stop();
  pool.join();
  return 0;
}
