// How a connection ends: the first error recorded on it, and the signal that
// stops its read once one is. Shared by the connection and its output queue,
// neither of which calls the other for it.
//
// Thread safety: Error, Set and Permanent may be called from any thread;
// StopRead and ReadSlot only on the connection's strand.
#pragma once

#include <asio/cancellation_signal.hpp>
#include <atomic>
#include <string>
#include <string_view>
#include <system_error>

#include "comms/errors.h"
#include "locks/mutex.h"
#include "locks/thread_safety.h"

namespace comms {

// The first error recorded on a connection.
struct Failure {
  std::error_code code;  // empty: none recorded
  std::string text;      // as logged: "read tcp LOCAL->REMOTE: ..." for network errors
  bool temporary = false;
};

// One of our own errors as a Failure.
Failure OwnFailure(errc e);

class Outcome {
 public:
  // `local` and `remote` (host:port) name the connection in error texts.
  Outcome(std::string local, std::string remote);

  // The first recorded error; an empty code when none.
  Failure Error() const;
  // Records `f` unless an error is already recorded; first error wins.
  void Set(Failure f);
  // Whether the error recorded is permanent (no output is taken after it).
  bool Permanent() const { return permanent.load(std::memory_order_acquire); }
  // A network error of operation `op` ("read", "write") as logged.
  Failure Net(std::string_view op, const std::error_code& ec) const;

  // Ends the read under way, or the next one at once. Strand only.
  void StopRead() { readCancel.emit(asio::cancellation_type::terminal); }
  asio::cancellation_slot ReadSlot() { return readCancel.slot(); }

  const std::string local, remote;

 private:
  mutable locks::Mutex mu;
  Failure err GUARDED_BY(mu);
  std::atomic<bool> permanent{false};  // err holds a permanent error; set under mu
  asio::cancellation_signal readCancel;
};

}  // namespace comms
