// The process's I/O contexts and the worker threads that run them: one
// context per worker, each run by its own thread, so that what a connection
// does (its reads, its commands, its writes) stays on one thread and wakes no
// other. The first context also carries the timed events, the listeners, the
// signals and the statistics tick.
//
// Thread safety: every function may be used from any thread.
#pragma once

#include <chrono>
#include <functional>

namespace asio {
class io_context;
}  // namespace asio

namespace exec {

// The context of timers, listeners and signals; made on first use and never
// destroyed.
asio::io_context& Context();

// The context a new connection is served on: each in turn, so connections
// spread evenly across the workers.
asio::io_context& NextContext();

// The CPUs this process may run on (sched_getaffinity), at least 2: the
// number of contexts and so of workers. The machine's core count stands in
// when the affinity mask cannot be read.
int Workers();

// Runs every context, each on its own thread (the calling one runs the
// first), until Stop(). `threads` beyond the number of contexts also run the
// first one; zero or less means one per context. Call it once.
void Run(int threads = 0);

// Runs `task` on Context() once `delay` has passed; a fault in it is not
// caught. Never fails.
void After(std::chrono::nanoseconds delay, std::function<void()> task);

// Makes Run return once the work in hand is done; pending timers stay queued.
void Stop();

}  // namespace exec
