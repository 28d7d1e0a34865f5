// The process's one I/O context and the pool of worker threads that runs it:
// connections, timed events and the statistics tick all run on it.
//
// Thread safety: Context() may be used from any thread.
#pragma once

namespace asio {
class io_context;
}  // namespace asio

namespace event {

// The process-wide context; made on first use and never destroyed.
asio::io_context& Context();

// The CPUs this process may run on (sched_getaffinity), at least 2: what
// Run sizes its pool by. The machine's core count stands in when the
// affinity mask cannot be read.
int Workers();

// Runs the context on `threads` threads, the calling one among them, until
// Stop(). Zero or less means Workers(). Call it once.
void Run(int threads = 0);

// Makes Run return once the work in hand is done; pending timers stay queued.
void Stop();

}  // namespace event
