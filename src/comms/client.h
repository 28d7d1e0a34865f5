// One accepted connection: reads lines for its front end, queues its output
// and closes with the right farewell. Internal to comms (its sources and
// tests); the rest of the process sees a client only as a has::Writer.
//
// Thread safety: Write and Error may be called from any thread. Everything
// that touches the socket, the timers and the line buffer runs on the
// client's strand: its task, its writer and its timers' handlers.
#pragma once

#include <array>
#include <asio/awaitable.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <string_view>
#include <system_error>

#include "comms/errors.h"
#include "comms/render.h"
#include "comms/transport.h"
#include "has/player.h"
#include "has/terminal.h"
#include "logging/conn.h"
#include "telnet/session.h"

namespace comms {

inline constexpr std::size_t termColumns = 80;
inline constexpr std::size_t inputBuffer = 512;    // the longest line is 511 bytes and its LF
inline constexpr std::size_t maxUnsent = 1 << 20;  // output queued and not yet taken, bytes
// What others say (has::Drop::whenBehind) is dropped while more than this is
// unsent: a reader far behind loses chat, not the connection.
inline constexpr std::size_t chatUnsent = maxUnsent / 2;
inline constexpr std::chrono::milliseconds answerWait{300};  // for the answers to the offers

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

// "host:port", the host bracketed when it is an IPv6 address.
std::string JoinHostPort(std::string_view host, std::string_view port);
std::string HostPort(const asio::ip::tcp::endpoint& e);

// The first error recorded on a connection.
struct Failure {
  std::error_code code;  // empty: none recorded
  std::string text;      // as logged: "read tcp LOCAL->REMOTE: ..." for network errors
  bool temporary = false;
};

class Client final : public has::Writer,
                     public has::Terminal,
                     public std::enable_shared_from_this<Client> {
 public:
  // Prepares an accepted connection: socket options, a slot (or noLease
  // recorded) and, with a slot, its front end; then starts its task on its
  // strand, which shows the greeting and serves the connection until an
  // error is recorded. `transport` is ready for lines (any handshake done).
  static void Serve(std::unique_ptr<Transport> transport, std::uint64_t sequence,
                    const NewFrontend& newFrontend);
  // Serve for a connection taken over from the previous process; `input` is
  // what that one had read and not yet handed on.
  static void Adopt(std::unique_ptr<Transport> transport, std::uint64_t sequence,
                    const NewFrontend& newFrontend, std::string_view input);

  // Ends the connection from another task: records `why` (first error
  // wins) and stops the read or the failed-login pause; the connection's
  // own task then closes it.
  void Interrupt(errc why);
  // Whether the connection can go on in another process: plain TCP only.
  bool Portable() const { return kind == Kind::tcp; }

  // Use Serve; public for make_shared.
  Client(std::unique_ptr<Transport> transport, std::uint64_t sequence);
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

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

  // The first recorded error; an empty code when none.
  Failure Error() const;
  // Records `f` unless an error is already recorded; first error wins.
  void SetError(Failure f);

 private:
  asio::awaitable<void> process(std::shared_ptr<Client> self);  // `self` keeps it alive
  asio::awaitable<void> serve();
  // Sends the telnet offers, if any, and gives the client answerWait to
  // answer them, so that the greeting's prompt is marked as it agreed.
  asio::awaitable<void> offer();
  // The next whole line in `in`; nullopt when the line was refused as too
  // long or the read failed (recorded).
  asio::awaitable<std::optional<std::span<char>>> readLine();
  // Reads more into `in` within the read deadline; a deadline that passes
  // gives errc::idleTimeout.
  asio::awaitable<std::error_code> readMore();
  // Runs once, at the end of process; a fault in the front end's Close is
  // caught like one in serve and kept in `fault` unless it holds one already.
  asio::awaitable<void> close(std::exception_ptr& fault);
  // The transport's goodbye, bounded by finishLimit.
  asio::awaitable<void> finish();
  // Takes no more output and waits, at most `limit`, for what is queued to
  // leave.
  asio::awaitable<void> drain(std::chrono::seconds limit);
  // Instead of closing: gives the socket's descriptor, the unread input and
  // `resume` to the hand-over (client_handover.cpp).
  void handOver(recordjar::Record resume);
  // In a catch handler: logs the fault unless Debug.Panic, records
  // errc::fault (first error wins) and returns the fault.
  std::exception_ptr caught();

  // Queues `data` as it is, after `shared` when there is one, as one
  // piece, or drops it as `drop` allows; `text` data is folded on the way
  // out and cut short past maxOutput.
  has::WriteResult queue(std::string_view data, bool text,
                         const std::shared_ptr<const has::SharedText>& shared = nullptr,
                         has::Drop drop = has::Drop::never, has::End end = has::End::text);
  // Adds `data` (after `shared`), `n` bytes in all, to the queue and starts
  // writing; false, adding nothing, when unsent would pass maxUnsent.
  // REQUIRES: outMu is held.
  bool enqueue(std::string_view data, bool text, bool prompted,
               const std::shared_ptr<const has::SharedText>& shared, std::size_t n);
  // Queues telnet bytes (offers, replies), sent as they are.
  void writeRaw(std::string_view bytes) { queue(bytes, false); }
  // Takes in the `n` bytes just read at in[tail]: their data stays, their
  // telnet commands go to the session, whose replies are queued.
  void received(std::size_t n);
  void startWrite();
  void armWriteTimer();
  void written(const std::error_code& ec);
  void stopOutput();
  // Records `f` and, on the strand, ends the write in flight and the read.
  void fail(Failure f);
  Failure netFailure(std::string_view op, const std::error_code& ec) const;
  void zero(std::size_t from, std::size_t to);

  const std::unique_ptr<Transport> transport;
  Socket& socket;  // the transport's TCP connection
  const Kind kind;  // the transport's
  const Strand strand;
  const std::uint64_t sequence;
  const logging::Conn log;
  const std::string local, remote;  // host:port, for error texts
  const std::string host;           // the remote address alone, for Server.MaxPerHost
  bool leased = false;
  bool hostCounted = false;            // counted in Server.MaxPerHost
  std::unique_ptr<Frontend> frontend;  // nullptr without a slot and after close; task only

  mutable std::mutex errMu;
  Failure err;                         // GUARDED_BY(errMu)
  std::atomic<bool> permanent{false};  // err holds a permanent error; set under errMu

  telnet::Session session;  // strand only, but for Takes

  // The line reader: in[head, tail) is unread input. Task only.
  std::array<char, inputBuffer> in{};
  std::size_t head = 0, tail = 0;
  asio::steady_timer readTimer;  // the read deadline
  asio::steady_timer pauseTimer;  // the front end's pause before a line
  asio::cancellation_signal readCancel;

  std::mutex outMu;
  // Output is queued as given and folded on the strand, so a writer that
  // holds location locks only copies its text.
  // One queued piece: its own bytes, which end at `end` in pending (or
  // batch), follow `shared` when there is one.
  struct piece {
    std::size_t end;
    bool text;      // folded on the way out; telnet bytes are not
    bool prompted;  // ends with the prompt: its mark follows
    std::shared_ptr<const has::SharedText> shared;
  };
  std::string pending;               // GUARDED_BY(outMu): queued texts, not yet folded
  std::vector<piece> pendingEnds;    // GUARDED_BY(outMu): where each queued text ends
  std::size_t unsent = 0;                 // GUARDED_BY(outMu): bytes queued plus those in flight, as given
  bool writing = false;           // GUARDED_BY(outMu): a write is in flight or posted
  bool closed = false;            // GUARDED_BY(outMu): no more output is taken
  bool dropping = false;          // GUARDED_BY(outMu): the last chat offered was dropped
  std::string batch;                  // strand only: the texts taken from pending
  std::vector<piece> batchEnds;        // strand only: where each text of batch ends
  std::size_t inFlight = 0;            // strand only: bytes of the batch, as counted in unsent
  // The write in flight, folded: own texts in `sending`, shared folds in
  // `held`, gathered in order by `gather`. Strand only.
  std::string sending;
  std::vector<std::shared_ptr<const has::SharedText>> held;
  std::vector<asio::const_buffer> gather;
  std::chrono::steady_clock::time_point writeDeadline;  // strand only: of the write in flight
  bool writeTimerArmed = false;   // strand only: writeTimer waits for writeDeadline or earlier
  asio::steady_timer writeTimer;  // the write deadline, re-armed when it fires early
  asio::steady_timer drained;     // close() waits on it for the queue to empty
  asio::cancellation_signal writeCancel;
};

}  // namespace comms
