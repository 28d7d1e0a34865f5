// Connections per remote address: at most Server.MaxPerHost (0: no limit)
// from one address at a time. Thread-safe; neither operation waits. Memory
// grows only with the addresses that have a connection open.
#pragma once

#include <string>

namespace comms {

// Counts one more connection from `host`; false (nothing counted) when it
// has Server.MaxPerHost already.
bool hostAcquire(const std::string& host);
// Counts one connection from `host` less; for each hostAcquire that said true.
void hostRelease(const std::string& host);

}  // namespace comms
