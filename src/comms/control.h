// Stopping and handing over: what the server does to the listener and to
// every connection at once. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recordjar/recordjar.h"

namespace comms {

// A connection released for the next server process.
struct Handed {
  int descriptor = -1;
  std::uint64_t sequence = 0;
  std::string input;         // read and not yet handed on to the front end
  recordjar::Record resume;  // what its front end keeps; empty: the greeting
};

// The plain TCP listener: its descriptor (-1 when there is none) and the
// number the next connection gets.
struct Listening {
  int descriptor = -1;
  std::uint64_t next = 0;
};
Listening Listener();

// Ends the accept loop of every listener (TCP, TLS, web); the listening
// sockets stay open. ResumeAccepting starts them again.
void StopAccepting();
void ResumeAccepting();

// Writes `text` to every connection.
void Broadcast(std::string_view text);

// Closes every connection: its front end is shut down (a player leaves the
// world as with QUIT) and it ends with its farewell.
void ShutdownAll();

// Hands every connection over: its front end's HandOver, its output sent,
// then its descriptor released (open, not closed) to TakeHandedOver. Only
// plain TCP connections are handed over; TLS and WebSocket ones, whose state
// lives in this process, are shut down as at ShutdownAll.
void HandOverAll();
std::vector<Handed> TakeHandedOver();

}  // namespace comms
