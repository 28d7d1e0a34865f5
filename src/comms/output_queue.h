// A connection's output: the texts writers queue from any thread, and the
// one write in flight that takes them to the transport, each folded and
// finished for the terminal (render.h). Never waits: a text longer than
// maxOutput is cut short; what others say is dropped while more than
// chatUnsent is unsent (the reader told once a spell); past maxUnsent it
// records outputFull and ends the connection; a write the client does not
// take within Server.IdleTimeout records writeTimeout. A failure goes to the
// connection's Outcome, which stops its read; the queue never calls the
// connection. Once compression is on (MCCP2), what follows goes as one zlib
// stream, flushed at the end of each write.
//
// Thread safety: Queue may be called from any thread; everything else runs
// on the connection's strand.
#pragma once

#include <asio/awaitable.hpp>
#include <asio/buffer.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "comms/deflate.h"
#include "comms/outcome.h"
#include "comms/render.h"
#include "comms/transport.h"
#include "has/player.h"
#include "locks/mutex.h"
#include "locks/thread_safety.h"
#include "logging/conn.h"

namespace comms {

inline constexpr std::size_t maxUnsent = 1 << 20;  // output queued and not yet taken, bytes
// What others say (has::Drop::whenBehind) is dropped while more than this is
// unsent: a reader far behind loses chat, not the connection.
inline constexpr std::size_t chatUnsent = maxUnsent / 2;

class OutputQueue final : public std::enable_shared_from_this<OutputQueue> {
 public:
  OutputQueue(std::shared_ptr<Transport> transport, std::shared_ptr<Outcome> outcome,
              logging::Conn log);
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;

  // Queues `data`, after `shared` when there is one, as one piece; `text`
  // is folded on the way out (telnet bytes are not), its prompt marked
  // when `end` says it ends with one. Dropped (0 written, no error) after a
  // permanent error, once closed, or as `drop` allows.
  has::WriteResult Queue(std::string_view data, bool text,
                         const std::shared_ptr<const has::SharedText>& shared, has::Drop drop,
                         has::End end);
  // The terminal the next writes go to.
  void SetWire(const Wire& w) { wire = w; }
  // Queues the telnet bytes `raw` and then starts (`on`) or finishes the
  // compressed stream, both at once, so that nothing queued meanwhile
  // comes between them. Starting a stream under way or finishing none
  // changes nothing.
  void Compress(std::string_view raw, bool on);
  // Takes no more output and waits, at most `limit`, for what is queued to
  // leave.
  asio::awaitable<void> Drain(std::chrono::seconds limit);
  // Ends the write in flight.
  void Cancel() { writeCancel.emit(asio::cancellation_type::terminal); }
  // At the close: the write deadline's timer waits no more.
  void Stop() { writeTimer.cancel(); }

 private:
  // One queued piece: its own bytes, which end at `end` in pending (or
  // batch), follow `shared` when there is one.
  enum class Turn : std::uint8_t { none, on, off };  // of compression, after a piece
  struct piece {
    std::size_t end;
    bool text;      // folded on the way out; telnet bytes are not
    bool prompted;  // ends with the prompt: its mark follows
    std::shared_ptr<const has::SharedText> shared;
    Turn turn = Turn::none;
  };

  // Adds `data` (after `shared`), `n` bytes in all, and starts writing;
  // false, adding nothing, when unsent would pass maxUnsent.
  bool enqueue(std::string_view data, bool text, bool prompted,
               const std::shared_ptr<const has::SharedText>& shared, std::size_t n,
               Turn turn = Turn::none) REQUIRES(mu);
  void startWrite();
  void armWriteTimer();
  void written(const std::error_code& ec);
  void stopOutput();
  void fail(Failure f);

  const std::shared_ptr<Transport> transport;
  const std::shared_ptr<Outcome> outcome;
  const logging::Conn log;
  const Strand strand;

  locks::Mutex mu;
  // Output is queued as given and folded on the strand, so a writer that
  // holds location locks only copies its text.
  std::string pending GUARDED_BY(mu);             // queued texts, not yet folded
  std::vector<piece> pendingEnds GUARDED_BY(mu);  // where each queued text ends
  std::size_t unsent GUARDED_BY(mu) = 0;          // bytes queued plus those in flight, as given
  bool writing GUARDED_BY(mu) = false;            // a write is in flight or posted
  bool closed GUARDED_BY(mu) = false;             // no more output is taken
  bool dropping GUARDED_BY(mu) = false;           // the last chat offered was dropped

  // Strand only from here on.
  Wire wire;
  std::string batch;             // the texts taken from pending
  std::vector<piece> batchEnds;  // where each text of batch ends
  std::size_t inFlight = 0;      // bytes of the batch, as counted in unsent
  // The write in flight, folded: own texts in `sending`, shared folds in
  // `held`, gathered in order by `gather`.
  std::string sending;
  std::vector<std::shared_ptr<const has::SharedText>> held;
  std::vector<asio::const_buffer> gather;
  Deflate deflate;       // the compressed stream, while one is on
  std::string plain;     // while compressing: the batch's bytes not yet compressed
  std::string squeezed;  // what deflate made of them
  std::chrono::steady_clock::time_point writeDeadline;  // of the write in flight
  bool writeTimerArmed = false;   // writeTimer waits for writeDeadline or earlier
  asio::steady_timer writeTimer;  // the write deadline, re-armed when it fires early
  asio::steady_timer drained;     // Drain waits on it for the queue to empty
  asio::cancellation_signal writeCancel;
};

}  // namespace comms
