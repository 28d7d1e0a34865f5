// The front end of one connection: the dialogue before the game (greeting,
// login, account creation, main menu) and the hand-over into the game.
//
// Thread safety: Parse and Close run on the connection's own thread (the
// first Parse on the listener's); the front end needs no lock. The set of
// accounts in use is shared and has its own lock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "has/player.h"
#include "has/thing.h"
#include "logging/conn.h"
#include "message/buffer.h"
#include "recordjar/recordjar.h"

namespace frontend {

// The error of a closed front end: "frontend closed", temporary.
std::error_code ClosedError();
// Whether `ec` reports itself as temporary (the closed error does).
bool Temporary(const std::error_code& ec);

class Frontend : public has::Writer {
 public:
  // `output` is the connection's client; nothing is sent until the first Parse.
  // `host` is the remote address, by which failed logins are counted; none
  // counts nothing.
  Frontend(logging::Conn log, std::shared_ptr<has::Writer> output, std::string host = {});
  // A front end for a connection taken over from the previous process: its
  // first Parse resumes what HandOver kept there (handover.cpp).
  Frontend(logging::Conn log, std::shared_ptr<has::Writer> output, std::string host,
           const recordjar::Record& resume);
  ~Frontend() override;
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Processes one input line (trimmed here); the first call, with an empty
  // line, shows the greeting. Answers the closed error once closed.
  std::error_code Parse(std::string_view input);
  // The time before which the next line must not be parsed, until the game
  // is entered: after failed logins for the account whose password is asked,
  // or from the same address (login_throttle.h).
  std::chrono::steady_clock::time_point NotBefore() const;
  // Ends the front end once: a player in the game quits, the account is
  // released, the player is freed.
  void Close();
  // Close for a server that is stopping: a player in the game leaves it as
  // with QUIT. Returns what the user is told before the farewell: that the
  // character has been saved, when it was.
  std::string Shutdown();
  // Close for a connection that goes to the next process: a player in the
  // game leaves it as with QUIT. Returns what the next process resumes:
  // STAGE (game or menu), ACCOUNT and, in the game, LOCATION ("ZONE:REF"),
  // and when the save failed the player file (UNSAVED, in hexadecimal) and
  // the character's NAME, for the next process to keep; empty in the
  // dialogue, which starts again at the greeting.
  recordjar::Record HandOver();
  // The front end as the writer of its own buffer: the text and
  // text::prompt in one write to the output (WritePrompt).
  has::WriteResult Write(std::string_view data) override;

  // What the stages share (see stages.h).
  struct state;

 private:
  std::unique_ptr<state> st;
};

// Overwrites every byte of `bytes` with zero (password material).
void Zero(std::span<char> bytes);

}  // namespace frontend
