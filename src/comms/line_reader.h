// A connection's input: lines of at most inputBuffer bytes read within the
// read deadline (Server.IdleTimeout), an over-long line refused whole up to
// its line feed, backspaces applied, telnet commands taken out for the
// session (its replies queued, compression turned on and off where they say,
// the terminal it reports given to the output queue). Returns what it read; records nothing.
//
// Thread safety: none; the connection's task only.
#pragma once

#include <array>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>
#include <system_error>

#include "comms/outcome.h"
#include "comms/output_queue.h"
#include "comms/transport.h"
#include "logging/conn.h"
#include "telnet/session.h"

namespace comms {

inline constexpr std::size_t inputBuffer = 512;  // the longest line is 511 bytes and its LF

class LineReader {
 public:
  LineReader(Transport& transport, telnet::Session& session, OutputQueue& out,
             std::shared_ptr<Outcome> outcome, logging::Conn log);

  // What Next read: a line, a line refused as too long, or an error.
  struct Line {
    std::string_view text;  // the line, its backspaces applied; valid until Forget
    bool tooLong = false;   // a line longer than inputBuffer was read and dropped
    std::error_code error;  // the read failed; errc::idleTimeout when the deadline passed
  };
  // The next whole line, waiting at most Server.IdleTimeout for it. A
  // stopped read (Outcome::StopRead) ends with operation_aborted.
  asio::awaitable<Line> Next();
  // Overwrites the line Next returned (it may hold a password).
  void Forget();
  // Reads for at most `wait` (the answers to the offers); input typed
  // meanwhile stays for the first line. errc::idleTimeout when the time ran out.
  asio::awaitable<std::error_code> Await(std::chrono::milliseconds wait);

  // Input read before this reader began (a connection taken over).
  void Preload(std::string_view input);
  // What was read and not yet returned.
  std::string_view Unread() const { return {in.data() + head, tail - head}; }
  // Overwrites all input held and stops the deadline.
  void Clear();

  // The terminal the session has made out so far.
  static Wire WireOf(const telnet::Session& session);

 private:
  // Arms the deadline: when it passes, the read under way stops.
  void arm(std::chrono::steady_clock::duration after);
  // Reads more into `in` before the deadline; errc::idleTimeout when it passes.
  asio::awaitable<std::error_code> readMore();
  // Takes in the `n` bytes just read at in[tail]: their data stays, their
  // telnet commands go to the session, whose replies are queued.
  void received(std::size_t n);
  void zero(std::size_t from, std::size_t to);

  Transport& transport;
  telnet::Session& session;
  OutputQueue& out;
  const std::shared_ptr<Outcome> outcome;
  const logging::Conn log;
  // in[head, tail) is unread input; in[lineFrom, lineTo) the line returned.
  std::array<char, inputBuffer> in{};
  std::size_t head = 0, tail = 0, lineFrom = 0, lineTo = 0;
  asio::steady_timer deadline;
};

}  // namespace comms
