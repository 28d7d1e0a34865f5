// What a player's connection offers beside its text: hiding what is typed,
// and out-of-band messages (GMCP) for clients that take them. Pure interface.
#pragma once

#include <string_view>

namespace has {

// Whether a write may be dropped for a reader who is far behind: what other
// players say (speech, chat) may, and the reader is told once that some was
// dropped; everything else never is.
enum class Drop : bool { never, whenBehind };

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Asks the client to stop (`hide`) or resume echoing what the player
  // types (a password). Does nothing for a client that cannot.
  // REQUIRES: called on the connection's own task (its front end's turn).
  virtual void HideInput(bool hide) = 0;
  // Whether the client takes the message `name` ("Room.Info", "Char.Name",
  // "Comm.Channel.Text"). Any thread.
  virtual bool Takes(std::string_view name) const = 0;
  // Queues message `name` with its JSON `payload` behind the output written
  // so far; dropped unless Takes(name), or as `drop` allows (has::Drop).
  // Never blocks. Any thread.
  virtual void SendData(std::string_view name, std::string_view payload, Drop drop) = 0;
  // The columns the client's output is folded to (its window's width once
  // the client reports it). REQUIRES: called on the connection's own task.
  virtual int Width() const = 0;
  // Whether the client said that a screen reader reads its output (MTTS).
  // REQUIRES: called on the connection's own task.
  virtual bool ScreenReader() const { return false; }
};

}  // namespace has
