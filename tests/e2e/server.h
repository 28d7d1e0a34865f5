// The real lodestar process for end-to-end tests: a temporary data directory
// with its own configuration and zones, a free loopback port, terminals that
// connect to it, and its log. The process is killed when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "comms/testing.h"
#include "config/testing.h"

namespace e2e {

using comms::testing::Terminal;

// One room with a start and nothing that acts on its own.
inline constexpr std::string_view testZone =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "  Ref: ROOM\n"
    " Name: The Test Room\n"
    "Exits:\n"
    "Start:\n"
    "\n"
    "A bare room for tests.\n";

class Server {
 public:
  // Starts lodestar with `settings` (configuration lines such as
  // "Server.MaxPlayers: 1\n") added to the port and "Stats.Rate: 0s", the
  // greeting "Welcome!" and `zone` as the only zone file; waits until it
  // accepts connections. Fails the test (and leaves Running() false) when it
  // does not start within ten seconds.
  explicit Server(std::string_view settings = "", std::string_view zone = testZone);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool Running() const { return pid > 0; }
  std::uint16_t Port() const { return port; }

  // A terminal connected to the server.
  std::unique_ptr<Terminal> Connect(int receiveBuffer = 0) const;

  // Everything the process has logged so far.
  std::string Log() const;
  // Waits until the log holds `text`; false when `within` passes first.
  bool Logged(std::string_view text, std::chrono::milliseconds within) const;

 private:
  bool start(std::string_view settings);

  config::testing::TempDir dir;
  std::uint16_t port = 0;
  pid_t pid = -1;
};

// Creates account `account` with a character `name` through the dialogue and
// enters the game; nullptr (with a test failure) when a step goes wrong.
std::unique_ptr<Terminal> NewPlayer(const Server& server, std::string_view account,
                                    std::string_view name, int receiveBuffer = 0);

}  // namespace e2e
