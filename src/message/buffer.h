// Message buffers: the text one command (or the front end's dialogue) has
// for one audience, delivered as one write per recipient.
//
// Thread safety: a Buffer is used by one thread at a time (the one running
// the command or the connection); it has no lock.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "has/player.h"
#include "text/palette.h"

namespace message {

// The colours of the three kinds of message.
inline constexpr std::string_view good = text::green;
inline constexpr std::string_view bad = text::red;
inline constexpr std::string_view info = text::yellow;
using text::reset;

class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // The buffer standing for an absent one: silent for ever, so every send
  // to it does nothing. Shared; never changed.
  static Buffer& Absent();

  // One message of the pieces joined, on a new line unless it is the first
  // of a buffer with omitLF. The coloured forms start with their code.
  template <typename... P>
  void Send(const P&... pieces) {
    start({}), append(pieces...);
  }
  template <typename... P>
  void SendGood(const P&... pieces) {
    start(good), append(pieces...);
  }
  template <typename... P>
  void SendBad(const P&... pieces) {
    start(bad), append(pieces...);
  }
  template <typename... P>
  void SendInfo(const P&... pieces) {
    start(info), append(pieces...);
  }
  // Adds to the message last started (after a space unless it ends a line),
  // or starts a first one.
  template <typename... P>
  void Append(const P&... pieces) {
    if (silentMode) return;
    continueMessage();
    append(pieces...);
  }

  // Adds `n` messages made as Send makes them after a first one, each
  // starting with its line feed (`made` holds nothing else).
  void SendMade(std::string_view made, int n);

  int Len() const { return count; }
  bool OmitLF(bool value);
  // An absent buffer stays silent whatever it is told.
  bool Silent(bool value);
  bool IsSilent() const { return silentMode; }

  // Writes the collected text to each writer (none is fine) and clears it;
  // several writers share one copy of it (WriteShared), and so does one
  // writer of text it may drop (`drop`, which only WriteShared carries).
  // Nothing at all is written when nothing was said and omitLF is clear.
  void Deliver(std::span<has::Writer* const> writers, has::Drop drop = has::Drop::never);
  void Deliver(has::Writer& writer, has::Drop drop = has::Drop::never) {
    has::Writer* one = &writer;
    Deliver(std::span<has::Writer* const>(&one, 1), drop);
  }

  // Empties the buffer for reuse from the pool, keeping its storage up to
  // 16 KiB.
  void Clear();
  std::string_view Text() const { return buf; }

 private:
  explicit Buffer(bool absent) : silentMode(absent), absent(absent) {}
  void start(std::string_view colour);
  void continueMessage();
  template <typename... P>
  void append(const P&... pieces) {
    if (!silentMode) (buf.append(std::string_view(pieces)), ...);
  }

  std::string buf;
  bool omitLF = false;
  bool silentMode = false;
  int count = 0;
  const bool absent = false;
};

}  // namespace message
