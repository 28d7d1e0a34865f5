// The process-wide pool of spare message buffers. Taking and returning never
// wait: an empty pool makes a new buffer, a full one drops the returned one.
#pragma once

#include <cstddef>
#include <memory>

#include "message/buffer.h"

namespace message {

// Sizes the pool: (maxPlayers / 128) * 4 * cores buffers, and logs
// "Allocated pool for %d buffers". Called once at start-up.
void InitPool(std::int64_t maxPlayers, unsigned cores);

// A cleared buffer: no text, omitLF and silent mode off, no messages.
std::unique_ptr<Buffer> AcquireBuffer();
// Offers `b` back to the pool; nullptr is ignored.
void ReleaseBuffer(std::unique_ptr<Buffer> b);

// The pool's capacity and how many buffers it holds now (for tests).
std::size_t PoolCapacity();
std::size_t PoolSize();

}  // namespace message
