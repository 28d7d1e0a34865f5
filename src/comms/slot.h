// A connection's place on the server: one of the Server.MaxPlayers slots
// (leases.h) and one of the Server.MaxPerHost connections from its address
// (per_host.h), taken together and given back together.
//
// Thread safety: one owner at a time (the connection's task).
#pragma once

#include <optional>
#include <string>

#include "comms/errors.h"

namespace comms {

class Slot {
 public:
  Slot() = default;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { Release(); }

  // Takes a place for a connection from `host`; errc::noLease or
  // errc::hostFull, holding nothing, when there is none.
  std::optional<errc> Take(const std::string& host);
  // Gives back what Take took; then nothing.
  void Release();

 private:
  std::string host;
  bool held = false;
};

}  // namespace comms
