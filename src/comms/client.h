// One accepted connection: reads lines for its front end, queues its output
// and closes with the right farewell. Internal to comms (its sources and
// tests); the rest of the process sees a client only as a has::Writer.
//
// A connection is its lifecycle here and parts that never call back into
// it: the line reader, the output queue (which owns its lock) and the
// renderer it uses, and the Outcome they share. Taking its slot and counting
// it among the live connections is the accept side's (admission.h).
//
// Thread safety: Write, WriteShared, SendData, Takes, Interrupt and Hangup
// may be called from any thread. Everything that touches the socket, the
// timers and the line buffer runs on the client's strand.
#pragma once

#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "comms/errors.h"
#include "comms/frontend_port.h"
#include "comms/line_reader.h"
#include "comms/outcome.h"
#include "comms/output_queue.h"
#include "comms/transport.h"
#include "has/player.h"
#include "has/terminal.h"
#include "logging/conn.h"
#include "telnet/session.h"

namespace comms {

inline constexpr std::chrono::milliseconds answerWait{300};  // for the answers to the offers

class Client final : public has::Writer,
                     public has::Terminal,
                     public std::enable_shared_from_this<Client> {
 public:
  // A connection ready for lines (any handshake done); `input` is what a
  // previous process had read from it and not yet handed on. Socket options
  // are set here; admission.h gives it its front end and starts it.
  Client(std::unique_ptr<Transport> transport, std::uint64_t sequence, std::string_view input);
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Before Run: the front end that reads the connection's lines.
  void Attach(std::unique_ptr<Frontend> f);
  // Before Run instead of Attach: the connection is refused with `why`'s farewell.
  void Refuse(errc why);
  // The connection's task, on Where(): shows the greeting and serves the
  // connection until an error is recorded, then closes it. `self` keeps it alive.
  asio::awaitable<void> Run(std::shared_ptr<Client> self);
  const Strand& Where() const { return strand; }
  Kind Which() const { return kind; }
  const logging::Conn& Log() const { return log; }
  // The remote address alone, for Server.MaxPerHost.
  const std::string& Host() const { return host; }

  // Ends the connection from another task: records `why` (first error
  // wins) and stops the read or the failed-login pause; the connection's
  // own task then closes it.
  void Interrupt(errc why);
  // Whether the connection can go on in another process: plain TCP only.
  bool Portable() const { return kind == Kind::tcp; }

  // Folds `data` to termColumns (or the width the client's window reports)
  // with CR LF line ends and queues it; never
  // waits. Dropped (0 written, no error) after a permanent error or once the
  // connection is closing. Data longer than maxOutput is cut at a line end
  // within it, followed by a line that says so (and the prompt it ended
  // with). Queueing more than maxUnsent records outputFull and ends the
  // connection.
  has::WriteResult Write(std::string_view data) override;
  // Write for text that ends with the prompt: the prompt mark the client
  // agreed to (telnet EOR or GA) follows it.
  has::WriteResult WritePrompt(std::string_view data) override;
  has::Terminal* GetTerminal() override { return this; }

  // The terminal: through the connection's telnet session; see has::Terminal.
  void HideInput(bool hide) override;
  bool Takes(std::string_view name) const override { return session.Takes(name); }
  void SendData(std::string_view name, std::string_view payload, has::Drop drop) override;
  int Width() const override { return static_cast<int>(session.Width()); }
  bool ScreenReader() const override { return session.ScreenReader(); }
  // Records "session taken over" (temporary) and ends the read; the
  // connection closes as after any error, the queued output going first.
  void Hangup() override;

  // The same for `text` and then `suffix`; the queue keeps `text` by
  // reference, and its fold is shared with every connection of the same width.
  // With has::Drop::whenBehind it is dropped (0 written, no error) while
  // more than chatUnsent is unsent; the first drop of a spell queues a
  // line that tells the reader, and the spell ends at the next that is not
  // dropped.
  has::WriteResult WriteShared(const std::shared_ptr<const has::SharedText>& text,
                               std::string_view suffix, has::Drop drop, has::End end) override;

 private:
  asio::awaitable<void> serve();
  // Sends the telnet offers, if any, and gives the client answerWait to
  // answer them, so that the greeting's prompt is marked as it agreed and
  // its text is shown as the terminal can.
  asio::awaitable<void> offer();
  // Runs once, at the end of process; a fault in the front end's Close is
  // caught like one in serve and kept in `fault` unless it holds one already.
  asio::awaitable<void> close(std::exception_ptr& fault);
  // The transport's goodbye for an end through `why`, bounded by finishLimit.
  asio::awaitable<void> finish(std::error_code why);
  // Instead of closing: gives the socket's descriptor, the unread input and
  // `resume` to the hand-over (client_handover.cpp).
  void handOver(recordjar::Record resume);
  // In a catch handler: logs the fault unless Debug.Panic, records
  // errc::fault (first error wins) and returns the fault.
  std::exception_ptr caught();
  // Queues telnet bytes (offers, replies), sent as they are.
  void writeRaw(std::string_view bytes) {
    out->Queue(bytes, false, nullptr, has::Drop::never, has::End::text);
  }
  // Records what the front end's `ec` says.
  void frontendFailed(const std::error_code& ec);

  const std::shared_ptr<Transport> transport;
  Socket& socket;   // the transport's TCP connection
  const Kind kind;  // the transport's
  const Strand strand;
  const std::uint64_t sequence;
  const logging::Conn log;
  const std::string host;
  std::unique_ptr<Frontend> frontend;  // nullptr without a slot and after close; task only
  const std::shared_ptr<Outcome> outcome;
  telnet::Session session;  // strand only, but for Takes
  const std::shared_ptr<OutputQueue> out;
  LineReader reader;              // task only
  asio::steady_timer pauseTimer;  // the front end's pause before a line
};

}  // namespace comms
