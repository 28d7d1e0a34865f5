// A periodic tick on the process's I/O context.
#pragma once

#include <chrono>
#include <functional>

namespace server {

// Calls `tick` every `rate` on exec::Context(), for ever. A tick due while
// the previous one still runs waits; the ones after it are dropped. A rate of
// zero or less never ticks.
void Every(std::chrono::seconds rate, std::function<void()> tick);

}  // namespace server
