// What a connection serves: the front end's side of it, as comms sees it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "has/player.h"
#include "logging/conn.h"
#include "recordjar/recordjar.h"

namespace comms {

// The connection's front end as the client sees it.
class Frontend {
 public:
  virtual ~Frontend() = default;
  // One input line (a view into the client's buffer, valid during the call).
  virtual std::error_code Parse(std::string_view line) = 0;
  virtual void Close() = 0;
  // Whether an error Parse returned is temporary.
  virtual bool Temporary(const std::error_code& ec) const = 0;
  // The time before which the next line must not be passed to Parse (a
  // pause after a failed login); the client waits for it without blocking.
  virtual std::chrono::steady_clock::time_point NotBefore() const { return {}; }
  // The server is stopping: ends the front end as Close does and returns
  // what the user is told before the farewell.
  virtual std::string Shutdown() {
    Close();
    return {};
  }
  // The connection goes to the next server process: ends the front end in
  // this one and returns what the next needs to resume it (empty: start
  // again at the greeting).
  virtual recordjar::Record HandOver() {
    Close();
    return {};
  }
};

// Makes the front end of a connection with its log, its client as output and
// the remote address (without the port).
using NewFrontend = std::function<std::unique_ptr<Frontend>(
    logging::Conn, std::shared_ptr<has::Writer>, const std::string& host)>;

}  // namespace comms
