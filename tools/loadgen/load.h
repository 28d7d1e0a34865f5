// The load clients: many TCP connections driven by a few threads, each with
// its own epoll set, through the dialogue into the game (and along a walk,
// when routes are given) and then a closed command loop, an open one at a
// fixed rate, or idling.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "arrivals.h"
#include "dialogue.h"
#include "wire.h"

namespace loadgen {

struct LoadOptions {
  sockaddr_storage address{};  // a loopback address, checked by the caller
  socklen_t addressLength = 0;
  WireKind wire = WireKind::Plain;
  std::string hostHeader;  // host:port, for the WebSocket request
  int clients = 100;
  double seconds = 10;                   // measured window (idle: how long to stay)
  std::array<int, 4> mix{100, 0, 0, 0};  // weights by Kind
  std::string prefix = "lg";
  bool login = false;  // answer the account question with the ID first
  bool echo = false;   // the echo server: no dialogue, every delivery is a reply
  bool idle = false;   // send no commands once in the game
  // Open loop: each client's commands are due at this many a second
  // (Poisson arrivals), one at a time; a command falling due while the last
  // waits for its reply goes out when the reply comes, and its latency runs
  // from when it was due. 0: the closed loop (send as soon as replied).
  double rate = 0;
  Routes routes;          // walks made after entering the game, before the window
  bool quickAck = false;  // acknowledge every read at once (no delayed ACK)
  int threads = 4;
  double timeout = 10;                         // seconds a command may wait for its reply
  double setupTimeout = 300;                   // seconds for every client to reach the game
  int ramp = 256;                              // clients in the dialogue at once
  std::array<std::string, 2> moves{"n", "s"};  // a direction and the way back
  std::string item = "stone";
  // Seconds into the window at which the server (`serverPid`) gets SIGHUP
  // and reboots; 0: no reboot.
  double rebootAfter = 0;
  int serverPid = 0;
};

struct KindFigures {
  std::vector<std::int64_t> latencies;  // nanoseconds, sorted by Run
};

struct Outcome {
  int inGame = 0;
  int setupFailures = 0;
  std::uint64_t disconnects = 0;  // connections the server ended
  std::uint64_t timeouts = 0;     // commands with no reply within the timeout
  double setupSeconds = 0;
  double windowSeconds = 0;
  std::array<KindFigures, 4> kinds;
  std::vector<std::string> errors;  // the first few error texts
  // With a reboot: per client, nanoseconds from the signal to "The world has
  // been rebooted." and to the first reply after it, sorted by Run.
  std::vector<std::int64_t> backInGame, firstAnswer;
  // Open loop: nanoseconds from when each command was due to when it went
  // out without waiting for a reply, sorted by Run: the clients' own lag,
  // which counts in every latency.
  std::vector<std::int64_t> lateness;
};

// Connects `options.clients` clients and brings them into the game, calls
// `atStart` (the window opens when it returns), runs the window, calls
// `atEnd` while every client is still connected, then closes them all.
Outcome Run(const LoadOptions& options, const std::function<void()>& atStart,
            const std::function<void()>& atEnd);

}  // namespace loadgen
