#include "comms/output_queue.h"

#include <fmt/format.h>

#include <asio/defer.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <utility>

#include "comms/comms.h"
#include "config/settings.h"
#include "logging/log.h"
#include "text/palette.h"

namespace comms {
namespace {

const std::string chatDropped =
    fmt::format("{}\n{}Some messages to you were dropped: your connection is too slow.\n{}",
                text::reset, text::red, text::prompt);

std::atomic<std::uint64_t> sent{0};  // bytes written to every connection
// Bytes given to compression, and what it made of them, on every connection.
std::atomic<std::uint64_t> compressedIn{0}, compressedOut{0};

// A connection keeps at most keptCapacity bytes of storage in each of its
// output buffers while it writes and idleCapacity once its queue has
// drained, so its memory does not creep up with the largest output it ever
// had, and an idle crowd costs little.
constexpr std::size_t keptCapacity = 16 * 1024;
constexpr std::size_t idleCapacity = 1024;

// Empties `c`, giving its storage back when it holds more than `keep` elements.
template <typename C>
void release(C& c, std::size_t keep = keptCapacity) {
  if (c.capacity() > keep) {
    C().swap(c);
  } else {
    c.clear();
  }
}

}  // namespace

std::uint64_t BytesSent() { return sent.load(std::memory_order_relaxed); }

Compressed BytesCompressed() {
  return {compressedIn.load(std::memory_order_relaxed),
          compressedOut.load(std::memory_order_relaxed)};
}

OutputQueue::OutputQueue(std::shared_ptr<Transport> t, std::shared_ptr<Outcome> o,
                         logging::Conn log)
    : transport(std::move(t)),
      outcome(std::move(o)),
      log(std::move(log)),
      strand(transport->Lowest().get_executor()),
      writeTimer(strand),
      drained(strand) {}

has::WriteResult OutputQueue::Queue(std::string_view data, bool text,
                                    const std::shared_ptr<const has::SharedText>& shared,
                                    has::Drop drop, has::End end) {
  const bool prompted = end == has::End::prompt;
  std::size_t n = data.size() + (shared ? shared->Text().size() : 0);
  if (n == 0 || outcome->Permanent()) return {};
  // A long output is cut short rather than filling the queue.
  std::string shortened;
  if (text && n > maxOutput) {
    shortened =
        CutShort(shared ? std::string(shared->Text()).append(data) : std::string(data), prompted);
    CONNLOG(log, "output of {} bytes cut to {}", n, shortened.size());
    data = shortened;
    n = shortened.size();
  }
  static const std::shared_ptr<const has::SharedText> none;
  const auto& whole = shortened.empty() ? shared : none;
  bool queued = false, dropped = false, startsDropping = false;
  std::size_t behind = 0;
  {
    locks::MutexLock lock(mu);
    if (closed) return {};
    if (drop == has::Drop::whenBehind && unsent + n > chatUnsent) {
      dropped = true;
      startsDropping = !std::exchange(dropping, true);
      behind = unsent;
      if (startsDropping) enqueue(chatDropped, true, true, none, chatDropped.size());
    } else {
      if (drop == has::Drop::whenBehind) dropping = false;
      queued = enqueue(data, text, prompted, whole, n);
    }
  }
  if (startsDropping) CONNLOG(log, "dropping what others say: {} bytes unsent", behind);
  if (dropped) return {};
  if (queued) return {n, {}};
  auto f = outcome->Net("write", errc::outputFull);
  fail(f);
  return {0, f.code};
}

void OutputQueue::Compress(std::string_view raw, bool on) {
  if (outcome->Permanent()) return;
  {
    locks::MutexLock lock(mu);
    if (closed || enqueue(raw, false, false, nullptr, raw.size(), on ? Turn::on : Turn::off)) {
      return;
    }
  }
  fail(outcome->Net("write", errc::outputFull));
}

bool OutputQueue::enqueue(std::string_view data, bool text, bool prompted,
                          const std::shared_ptr<const has::SharedText>& shared, std::size_t n,
                          Turn turn) {
  if (unsent + n > maxUnsent) return false;
  pending += data;
  pendingEnds.push_back({pending.size(), text, prompted, shared, turn});
  unsent += n;
  if (!std::exchange(writing, true)) {
    // Deferred: when the writer is a command on a worker thread, the write
    // starts after it returns and its locks are released, waking no thread.
    asio::defer(strand, [self = shared_from_this()] { self->startWrite(); });
  }
  return true;
}

void OutputQueue::startWrite() {
  bool idle = false;
  {
    locks::MutexLock lock(mu);
    // A shared text queued with an empty suffix leaves `pending` empty.
    if (!pendingEnds.empty() && !outcome->Permanent()) {
      batch.swap(pending);
      batchEnds.swap(pendingEnds);
    } else {
      // The queue has drained: an idle connection keeps little storage.
      release(pending, idleCapacity);
      release(pendingEnds, idleCapacity / sizeof(piece));
      unsent = 0;
      writing = false;
      idle = true;
    }
  }
  if (idle) {
    release(sending, idleCapacity);
    release(batch, idleCapacity);
    release(batchEnds, idleCapacity / sizeof(piece));
    release(gather, idleCapacity / sizeof(asio::const_buffer));
    release(plain, idleCapacity);
    release(squeezed, idleCapacity);
  }
  // Each text is folded on its own, exactly as if it had been written alone;
  // a shared text's fold is made once for all its connections and stays
  // with the text, which `held` keeps until the write is done. While
  // compression is on, the texts are gathered in `plain` and go compressed,
  // flushed once at the end of the write or finished at a turn.
  struct segment {
    const std::string* shared;  // a shared fold; nullptr: sending[from, to)
    std::size_t from, to;
  };
  std::vector<segment> order;
  order.reserve(batchEnds.size());
  inFlight = batch.size();
  std::size_t from = 0;
  // A short fold is copied into `sending` all the same: one buffer of the
  // write costs more than copying it, and a write takes at most 64.
  constexpr std::size_t shortFold = 1024;
  const auto appendOwn = [&](std::string_view folded) {
    const std::size_t start = sending.size();
    sending += folded;
    if (!order.empty() && !order.back().shared) {
      order.back().to = sending.size();
    } else {
      order.push_back({nullptr, start, sending.size()});
    }
  };
  const auto emit = [&](std::string_view bytes) {
    if (deflate.On()) {
      plain += bytes;
    } else {
      appendOwn(bytes);
    }
  };
  // What `plain` holds goes compressed, and the stream ends when `finish`.
  const auto squeeze = [&](bool finish) {
    if (!deflate.On()) return;
    if (!plain.empty()) deflate.Add(plain, squeezed);
    if (finish) deflate.Finish(squeezed);
    compressedIn.fetch_add(plain.size(), std::memory_order_relaxed);
    compressedOut.fetch_add(squeezed.size(), std::memory_order_relaxed);
    appendOwn(squeezed);
    plain.clear();
    squeezed.clear();
  };
  for (auto& p : batchEnds) {
    const auto data = std::string_view(batch).substr(from, p.end - from);
    from = p.end;
    if (!p.shared) {
      if (p.text) {
        emit(Render(data, wire, p.prompted));
      } else {
        emit(data);
      }
    } else {
      inFlight += p.shared->Text().size();
      const auto& folded = p.shared->Folded(data, wire.width);
      if (!AsIs(folded, wire)) {
        emit(Finish(folded, wire, p.prompted));
      } else {
        if (folded.size() < shortFold || deflate.On()) {
          emit(folded);
        } else {
          order.push_back({&folded, 0, folded.size()});
          held.push_back(std::move(p.shared));
        }
        if (p.prompted) emit(wire.promptEnd);
      }
    }
    if (p.turn == Turn::on) deflate.Start();
    if (p.turn == Turn::off) squeeze(true);
  }
  squeeze(false);
  release(batch);
  release(batchEnds, keptCapacity / sizeof(piece));
  std::size_t total = 0;
  for (const auto& seg : order) {
    const char* base = seg.shared ? seg.shared->data() : sending.data();
    if (seg.to > seg.from) gather.emplace_back(base + seg.from, seg.to - seg.from);
    total += seg.to - seg.from;
  }
  if (total == 0 && !idle) {
    // Nothing for the wire (a turn of compression alone, a text that was
    // all colour for a terminal without): done as if written, so that what
    // is queued next is written.
    written({});
    return;
  }
  if (total == 0) {
    sending.clear();
    held.clear();
    gather.clear();
    drained.cancel();
    return;
  }
  writeDeadline = std::chrono::steady_clock::now() + config::Server.IdleTimeout;
  if (!writeTimerArmed) armWriteTimer();
  transport->Write(gather, writeCancel.slot(),
                   [self = shared_from_this(), total](const std::error_code& ec) {
                     if (!ec) sent.fetch_add(total, std::memory_order_relaxed);
                     self->written(ec);
                   });
}

// The deadline timer is armed for the first write and then only re-armed
// when it fires: a write that ends in time costs no timer operation.
void OutputQueue::armWriteTimer() {
  writeTimerArmed = true;
  writeTimer.expires_at(writeDeadline);
  writeTimer.async_wait([self = shared_from_this()](const std::error_code& ec) {
    self->writeTimerArmed = false;
    if (ec || self->gather.empty()) return;  // closing, or no write in flight
    if (self->writeDeadline > std::chrono::steady_clock::now()) {
      self->armWriteTimer();
      return;
    }
    self->outcome->Set(self->outcome->Net("write", errc::writeTimeout));
    self->Cancel();
  });
}

void OutputQueue::written(const std::error_code& ec) {
  {
    locks::MutexLock lock(mu);
    unsent -= inFlight;
  }
  inFlight = 0;
  release(sending);
  release(held, keptCapacity / sizeof(held.front()));
  release(gather, keptCapacity / sizeof(asio::const_buffer));
  release(plain);
  release(squeezed);
  if (ec) {
    outcome->Set(outcome->Net("write", ec));  // the deadline's or the closing's error comes first
    stopOutput();
    return;
  }
  startWrite();
}

void OutputQueue::stopOutput() {
  {
    locks::MutexLock lock(mu);
    pending.clear();
    pendingEnds.clear();
    unsent = 0;
    writing = false;
  }
  drained.cancel();
  outcome->StopRead();
}

void OutputQueue::fail(Failure f) {
  outcome->Set(std::move(f));
  asio::post(strand, [self = shared_from_this()] {
    self->outcome->StopRead();
    self->Cancel();
  });
}

asio::awaitable<void> OutputQueue::Drain(std::chrono::seconds limit) {
  bool draining;
  {
    locks::MutexLock lock(mu);
    closed = true;
    draining = writing;
  }
  if (draining) {
    std::error_code ignored;
    drained.expires_after(limit);
    co_await drained.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
}

}  // namespace comms
