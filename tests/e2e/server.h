// The real lodestar process for end-to-end tests: a temporary data directory
// with its own configuration and zones, a free loopback port, terminals that
// connect to it, and its log. The process is killed when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "comms/testing.h"
#include "config/testing.h"
#include "recordjar/recordjar.h"

namespace e2e {

using comms::testing::Terminal;

inline constexpr std::string_view prompt = "\033[35m>";
// The password NewPlayer gives every account.
inline constexpr std::string_view playerPassword = "password0001";
inline constexpr std::string_view greeting =
    "\033[0mWelcome!\r\nEnter your account ID or just press enter to create a new account, "
    "enter QUIT to\r\nleave the server:\r\n\033[35m>";
// What a connection that ends shows last.
inline const std::string bye = "\033[33m\r\nBye bye...\r\n\r\n\033[0m";
inline constexpr std::string_view menu =
    "\n  Main Menu\n  ---------\n\n  1. Enter game\n  0. Quit\n\nSelect an option:";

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

using comms::testing::FreePort;

// Makes a self-signed certificate and key (tls-cert.pem, tls-key.pem) in
// `dir` with the script `make run` uses.
void MakeCertificate(const std::filesystem::path& dir);

class Server {
 public:
  // Starts lodestar with `settings` (configuration lines such as
  // "Server.MaxPlayers: 1\n") added to the port and "Stats.Rate: 0s", the
  // greeting "Welcome!" and `zone` as the only zone file; waits until it
  // accepts connections. Fails the test (and leaves Running() false) when it
  // does not start within ten seconds. A `maxFiles` above zero is the
  // process's descriptor limit, soft and hard. `prepare`, when given, runs on
  // the data directory before the start.
  explicit Server(std::string_view settings = "", std::string_view zone = testZone,
                  int maxFiles = 0,
                  const std::function<void(const std::filesystem::path&)>& prepare = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool Running() const { return pid > 0; }
  pid_t Pid() const { return pid; }
  std::uint16_t Port() const { return port; }

  // Sends `signo` to the process.
  void Signal(int signo) const;
  // Whether the process has ended (it is then reaped; Running() turns false).
  bool Ended();
  // Waits for the process to end; its exit status, or -1 when it was ended
  // by a signal or has not ended within `within` (it is then killed).
  int Exited(std::chrono::milliseconds within);
  // Starts the process again on the same data directory, settings and port;
  // false (with a test failure) when it does not start.
  bool Restart();
  // The data directory.
  const std::filesystem::path& Dir() const { return dir.path; }

  // A terminal connected to the server.
  std::unique_ptr<Terminal> Connect(int receiveBuffer = 0) const;

  // The player file of account ID `account`, and the records in it.
  std::filesystem::path PlayerFile(std::string_view account) const;
  recordjar::Jar PlayerRecords(std::string_view account) const;

  // Everything the process has logged so far.
  std::string Log() const;
  // Waits until the log holds `text`; false when `within` passes first.
  bool Logged(std::string_view text, std::chrono::milliseconds within) const;
  // Waits until the log holds `text` at least `times` times.
  bool Logged(std::string_view text, int times, std::chrono::milliseconds within) const;

 private:
  bool start(std::string_view settings, int maxFiles);
  // Starts the process on `port`; `append`: keep the log of earlier runs.
  bool launch(bool append);

  config::testing::TempDir dir;
  std::string settings;
  int maxFiles = 0;  // the process's descriptor limit; 0: inherited
  std::uint16_t port = 0;
  pid_t pid = -1;
};

// What a terminal shows of `text` written to it: folded to 80 columns with
// CR LF line ends.
std::string Screen(std::string_view text);

// A reply as the actor of a command or the user of the dialogue sees it:
// the messages on lines of their own, the reset code in front unless the
// first begins with an escape, then the prompt; all of it as on the screen.
std::string Reply(std::initializer_list<std::string_view> messages);

// What an onlooker sees of the messages: taken off their prompt line first.
std::string Seen(std::initializer_list<std::string_view> messages);

// Sends `line` and a line feed, then reads until `prompts` prompts have
// arrived; returns (and takes) all that arrived, also after a time-out.
std::string Answer(Terminal& t, std::string_view line, int prompts = 1);

// Connects a terminal of some kind to the server.
using Dial = std::function<std::unique_ptr<Terminal>()>;

// A terminal that has read the greeting; nullptr (with a test failure) when
// none came. A connection turned away as busy is tried again for a moment.
std::unique_ptr<Terminal> Greeted(const Server& server, int receiveBuffer = 0);
std::unique_ptr<Terminal> Greeted(const Dial& dial);

// Logs in to `account` on a new connection and stops in the main menu;
// nullptr (with a test failure) when a step goes wrong.
std::unique_ptr<Terminal> LogIn(const Server& server, std::string_view account,
                                std::string_view password = playerPassword);

// Creates account `account` with a character `name` through the dialogue and
// enters the game; nullptr (with a test failure) when a step goes wrong.
std::unique_ptr<Terminal> NewPlayer(const Server& server, std::string_view account,
                                    std::string_view name, int receiveBuffer = 0);
std::unique_ptr<Terminal> NewPlayer(const Dial& dial, std::string_view account,
                                    std::string_view name);

struct Players {
  std::unique_ptr<Terminal> alice, bob;
};

// Alice (account0001) and then Bob (account0002) enter the game, Alice
// having seen Bob arrive; null terminals (with a test failure) when a step
// goes wrong.
Players AliceAndBob(const Server& server);

}  // namespace e2e
