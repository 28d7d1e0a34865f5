#include "comms/client.h"

#include <fmt/format.h>

#include <algorithm>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <boost/stacktrace.hpp>
#include <exception>
#include <utility>

#include "comms/comms.h"
#include "comms/errors.h"
#include "comms/farewell.h"
#include "comms/fix_del.h"
#include "comms/leases.h"
#include "comms/mssp.h"
#include "comms/per_host.h"
#include "comms/roster.h"
#include "config/settings.h"
#include "logging/log.h"
#include "text/palette.h"
#include "text/text.h"

namespace comms {
namespace {

// tooMuch and chatDropped end with the prompt.
const std::string tooMuch = fmt::format("{}\nYou type too much.\n{}", text::red, text::prompt);
const std::string idleFarewell =
    fmt::format("{}\nIdle connection terminated by server.\n", text::red);
const std::string chatDropped =
    fmt::format("{}\n{}Some messages to you were dropped: your connection is too slow.\n{}",
                text::reset, text::red, text::prompt);
constexpr auto finishLimit = std::chrono::seconds(1);  // the transport's goodbye
// How long a stopping or rebooting server waits for a connection's output.
constexpr std::chrono::seconds stoppingDrain(5);

std::atomic<std::uint64_t> sent{0};  // bytes written to every connection

template <typename Get>
std::string endpointText(Get get) {
  std::error_code ec;
  auto e = get(ec);
  return ec ? std::string("?") : HostPort(e);
}

// Every occurrence of `what` in `s` replaced with `with`.
std::string replaceAll(std::string s, std::string_view what, std::string_view with) {
  for (auto at = s.find(what); !what.empty() && at != std::string::npos;
       at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
  return s;
}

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

Failure ownFailure(errc e) {
  const std::error_code ec = e;
  return {ec, ec.message(), Temporary(ec)};
}

}  // namespace

std::string JoinHostPort(std::string_view host, std::string_view port) {
  if (host.find(':') != std::string_view::npos) return fmt::format("[{}]:{}", host, port);
  return fmt::format("{}:{}", host, port);
}

std::string HostPort(const asio::ip::tcp::endpoint& e) {
  return JoinHostPort(e.address().to_string(), std::to_string(e.port()));
}

std::uint64_t BytesSent() { return sent.load(std::memory_order_relaxed); }

Client::Client(std::unique_ptr<Transport> t, std::uint64_t sequence)
    : transport(std::move(t)),
      socket(transport->Lowest()),
      kind(transport->Which()),
      strand(socket.get_executor()),
      sequence(sequence),
      log(logging::NewConn(sequence)),
      local(endpointText([this](std::error_code& ec) { return socket.local_endpoint(ec); })),
      remote(endpointText([this](std::error_code& ec) { return socket.remote_endpoint(ec); })),
      host(RemoteAddress(socket)),
      session(config::Telnet.Negotiate && transport->Telnet(), Mssp),
      readTimer(strand),
      pauseTimer(strand),
      writeTimer(strand),
      drained(strand) {
  std::error_code ignored;
  socket.set_option(asio::socket_base::keep_alive(true), ignored);
  socket.set_option(asio::socket_base::linger(true, 10), ignored);
  // No-delay on: every delivery is already one write, and output queued while
  // a write is in flight leaves as one gathered write, so Nagle's coalescing
  // gains nothing here; with it, a reply that follows an observer's message
  // waits for the client's delayed acknowledgement (about 40 ms).
  socket.set_option(asio::ip::tcp::no_delay(true), ignored);
  if (config::Server.SendBuffer > 0) {
    const auto bytes = std::min<std::int64_t>(config::Server.SendBuffer, 1 << 30);
    socket.set_option(asio::socket_base::send_buffer_size(static_cast<int>(bytes)), ignored);
  }
  socket.set_option(asio::socket_base::receive_buffer_size(inputBuffer), ignored);
}

Client::~Client() = default;

void Client::Serve(std::unique_ptr<Transport> transport, std::uint64_t sequence,
                   const NewFrontend& newFrontend) {
  Adopt(std::move(transport), sequence, newFrontend, {});
}

void Client::Adopt(std::unique_ptr<Transport> transport, std::uint64_t sequence,
                   const NewFrontend& newFrontend, std::string_view input) {
  auto c = std::make_shared<Client>(std::move(transport), sequence);
  c->tail = std::min(input.size(), c->in.size());
  std::copy_n(input.begin(), c->tail, c->in.begin());
  enroll(c, c->kind);
  c->leased = leaseAcquire();
  if (c->leased) c->hostCounted = hostAcquire(c->host);
  if (!c->leased) {
    c->SetError(ownFailure(errc::noLease));
  } else if (!c->hostCounted) {
    leaseRelease();
    c->leased = false;
    c->SetError(ownFailure(errc::hostFull));
  } else {
    c->frontend = newFrontend(c->log, c, c->host);
    if (config::Server.LogClient) CONNLOG(c->log, "connection from {}", c->remote);
  }
  asio::co_spawn(c->strand, c->process(c), [](const std::exception_ptr& fault) {
    if (fault) std::rethrow_exception(fault);  // only with Debug.Panic
  });
}

Failure Client::Error() const {
  std::lock_guard lock(errMu);
  return err;
}

void Client::SetError(Failure f) {
  std::lock_guard lock(errMu);
  if (err.code) return;
  err = std::move(f);
  permanent.store(!err.temporary, std::memory_order_release);
}

Failure Client::netFailure(std::string_view op, const std::error_code& ec) const {
  return {ec, fmt::format("{} tcp {}->{}: {}", op, local, remote, ec.message()), Temporary(ec)};
}

void Client::zero(std::size_t from, std::size_t to) {
  std::fill(in.begin() + from, in.begin() + to, 0);
}

std::exception_ptr Client::caught() {
  auto fault = std::current_exception();
  if (!config::Debug.Panic) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(fault);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    CONNLOG(log, "CLIENT PANICKED:");
    CONNLOG(log, "{}: {}", what, boost::stacktrace::to_string(boost::stacktrace::stacktrace()));
  }
  SetError(ownFailure(errc::fault));
  return fault;
}

asio::awaitable<void> Client::process([[maybe_unused]] std::shared_ptr<Client> self) {
  std::exception_ptr fault;
  try {
    co_await serve();
  } catch (...) {
    fault = caught();
  }
  co_await close(fault);
  withdraw(this, kind);
  // Thrown on to the task's completion handler, which throws it out of the
  // pool's thread: the process ends.
  if (fault && config::Debug.Panic) std::rethrow_exception(fault);
}

asio::awaitable<void> Client::offer() {
  const auto offers = session.Offers();
  if (offers.empty()) co_return;
  writeRaw(offers);
  readTimer.expires_after(answerWait);
  readTimer.async_wait([self = shared_from_this()](const std::error_code& ec) {
    if (!ec) self->readCancel.emit(asio::cancellation_type::terminal);
  });
  // Input typed meanwhile stays in the buffer for the first line.
  const auto ec = co_await readMore();
  readTimer.cancel();
  if (ec && ec != errc::idleTimeout) SetError(netFailure("read", ec));
}

asio::awaitable<void> Client::serve() {
  if (frontend) {
    co_await offer();
    if (auto ec = frontend->Parse(""); ec) SetError({ec, ec.message(), frontend->Temporary(ec)});
  }
  while (!Error().code) {
    auto line = co_await readLine();
    if (!line) continue;
    if (const auto until = frontend->NotBefore(); until > std::chrono::steady_clock::now()) {
      // Interrupt cuts the pause short (or it never starts); the line then
      // goes unanswered.
      if (!Error().code) {
        std::error_code ignored;
        pauseTimer.expires_at(until);
        co_await pauseTimer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
      }
      if (Error().code) {
        std::fill(line->begin(), line->end(), 0);
        break;
      }
    }
    const auto n = fixDEL(*line);
    if (auto ec = frontend->Parse(std::string_view(line->data(), n)); ec) {
      SetError({ec, ec.message(), frontend->Temporary(ec)});
    }
    std::fill(line->begin(), line->end(), 0);
  }
}

asio::awaitable<std::optional<std::span<char>>> Client::readLine() {
  readTimer.expires_after(config::Server.IdleTimeout);
  readTimer.async_wait([self = shared_from_this()](const std::error_code& ec) {
    if (!ec) self->readCancel.emit(asio::cancellation_type::terminal);
  });
  bool tooLong = false;  // draining an over-long line up to its LF
  for (;;) {
    const auto first = in.begin() + head, last = in.begin() + tail;
    if (auto lf = std::find(first, last, '\n'); lf != last) {
      const std::size_t start = head, end = lf - in.begin() + 1;
      head = end;
      readTimer.cancel();
      if (!tooLong) co_return std::span<char>(in.data() + start, end - start);
      zero(start, end);
      WritePrompt(tooMuch);
      co_return std::nullopt;
    }
    if (tooLong || tail - head == in.size()) {
      // Nothing of an over-long line reaches the front end.
      zero(head, tail);
      head = tail = 0;
      tooLong = true;
    } else if (head > 0) {
      std::copy(first, last, in.begin());
      zero(tail - head, tail);
      tail -= head;
      head = 0;
    }
    if (auto ec = co_await readMore(); ec) {
      zero(head, tail);
      head = tail = 0;
      readTimer.cancel();
      // What ends the draining of an over-long line is not recorded.
      if (tooLong) {
        WritePrompt(tooMuch);
      } else {
        SetError(netFailure("read", ec));
      }
      co_return std::nullopt;
    }
  }
}

asio::awaitable<std::error_code> Client::readMore() {
  for (;;) {
    std::error_code ec;
    const auto n = co_await transport->ReadSome(asio::buffer(in.data() + tail, in.size() - tail),
                                                readCancel.slot(), ec);
    received(n);
    if (ec != asio::error::operation_aborted || Error().code) co_return ec;
    if (readTimer.expiry() <= std::chrono::steady_clock::now()) co_return errc::idleTimeout;
    // A deadline handler that was already on its way when its read completed
    // woke this read: read on.
  }
}

asio::awaitable<void> Client::close(std::exception_ptr& fault) {
  const auto f = Error();
  const bool idle = f.code == errc::idleTimeout;
  const bool handing = f.code == errc::handOver;
  std::string notice;        // what a shutdown tells
  recordjar::Record resume;  // what a hand-over keeps
  if (frontend) {
    if (idle) Write("\n");
    try {
      if (f.code == errc::shutdown) {
        notice = frontend->Shutdown();
      } else if (handing) {
        resume = frontend->HandOver();
      } else {
        frontend->Close();
      }
    } catch (...) {
      // The connection still closes and gives back its slot.
      auto closing = caught();
      if (!fault) fault = closing;
    }
    frontend.reset();
  }
  const bool stopping = handing || f.code == errc::shutdown;
  const auto limit = stopping ? std::min(config::Server.IdleTimeout, stoppingDrain)
                              : config::Server.IdleTimeout;
  if (handing && !fault) {
    writeRaw(session.ReleaseEcho());  // the next process starts with the terminal echoing
    co_await drain(limit);
    handOver(std::move(resume));
    co_return;
  }
  if (!notice.empty()) Write(notice);
  if (idle) Write(idleFarewell);
  if (f.code == errc::noLease || f.code == errc::hostFull) Write(busyFarewell);
  Write(farewell);

  if (f.code == asio::error::eof) {
    CONNLOG(log, "connection dropped by remote client");
  } else {
    CONNLOG(log, "connection error: {}",
            config::Server.LogClient ? f.text : replaceAll(f.text, remote, "???"));
  }

  // The farewell goes out before the socket closes, unless the client has
  // not taken its output within the idle time-out (5 s at most when the
  // server stops).
  co_await drain(limit);
  if (f.temporary) co_await finish();
  // The drain above is the lingering: a lingering close would hold this
  // worker thread for up to 10 s while a client takes nothing. What the
  // system still holds goes out after the close all the same.
  std::error_code ec;
  socket.set_option(asio::socket_base::linger(false, 0), ec);
  socket.close(ec);
  if (ec) {
    CONNLOG(log, "error closing connection: {}", ec.message());
  } else {
    CONNLOG(log, "connection closed");
  }
  readTimer.cancel();
  writeTimer.cancel();
  if (leased) leaseRelease();
  if (hostCounted) hostRelease(host);
}

asio::awaitable<void> Client::finish() {
  // A peer that never answers a TLS close_notify holds nothing for long.
  auto stop = std::make_shared<asio::cancellation_signal>();
  asio::steady_timer limit(strand, std::min<std::chrono::steady_clock::duration>(
                                       finishLimit, config::Server.IdleTimeout));
  limit.async_wait([stop](const std::error_code& ec) {
    if (!ec) stop->emit(asio::cancellation_type::terminal);
  });
  co_await transport->Finish(stop->slot());
  limit.cancel();
}

void Client::received(std::size_t n) {
  const auto data = session.Feed(std::span(in.data() + tail, n));
  zero(tail + data, tail + n);
  tail += data;
  writeRaw(session.TakeReplies());
  if (auto id = session.TakeIdentity()) {
    CONNLOG(log, "client {}, terminal {}, MTTS {}", text::Quote(id->client), text::Quote(id->terminal),
            id->mtts ? std::to_string(*id->mtts) : std::string("none"));
  }
}

void Client::HideInput(bool hide) { writeRaw(session.Echo(hide)); }

void Client::SendData(std::string_view name, std::string_view payload, has::Drop drop) {
  if (session.Takes(name)) queue(telnet::Session::Gmcp(name, payload), false, nullptr, drop);
}

asio::awaitable<void> Client::drain(std::chrono::seconds limit) {
  bool draining;
  {
    std::lock_guard lock(outMu);
    closed = true;
    draining = writing;
  }
  if (draining) {
    std::error_code ignored;
    drained.expires_after(limit);
    co_await drained.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
}

void Client::Interrupt(errc why) {
  SetError(ownFailure(why));
  asio::post(strand, [self = shared_from_this()] {
    self->readCancel.emit(asio::cancellation_type::terminal);
    self->pauseTimer.cancel();
  });
}

has::WriteResult Client::Write(std::string_view data) { return queue(data, true); }

has::WriteResult Client::WritePrompt(std::string_view data) {
  return queue(data, true, nullptr, has::Drop::never, has::End::prompt);
}

has::WriteResult Client::WriteShared(const std::shared_ptr<const has::SharedText>& text,
                                     std::string_view suffix, has::Drop drop, has::End end) {
  return queue(suffix, true, text, drop, end);
}

has::WriteResult Client::queue(std::string_view data, bool text,
                               const std::shared_ptr<const has::SharedText>& shared, has::Drop drop,
                               has::End end) {
  const bool prompted = end == has::End::prompt;
  std::size_t n = data.size() + (shared ? shared->Text().size() : 0);
  if (n == 0 || permanent.load(std::memory_order_acquire)) return {};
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
  const auto& piece = shortened.empty() ? shared : none;
  bool queued = false, dropped = false, startsDropping = false;
  std::size_t behind = 0;
  {
    std::lock_guard lock(outMu);
    if (closed) return {};
    if (drop == has::Drop::whenBehind && unsent + n > chatUnsent) {
      dropped = true;
      startsDropping = !std::exchange(dropping, true);
      behind = unsent;
      if (startsDropping) enqueue(chatDropped, true, true, none, chatDropped.size());
    } else {
      if (drop == has::Drop::whenBehind) dropping = false;
      queued = enqueue(data, text, prompted, piece, n);
    }
  }
  if (startsDropping) CONNLOG(log, "dropping what others say: {} bytes unsent", behind);
  if (dropped) return {};
  if (queued) return {n, {}};
  auto f = netFailure("write", errc::outputFull);
  fail(f);
  return {0, f.code};
}

bool Client::enqueue(std::string_view data, bool text, bool prompted,
                     const std::shared_ptr<const has::SharedText>& shared, std::size_t n) {
  if (unsent + n > maxUnsent) return false;
  pending += data;
  pendingEnds.push_back({pending.size(), text, prompted, shared});
  unsent += n;
  if (!std::exchange(writing, true)) {
    // Deferred: when the writer is a command on a worker thread, the write
    // starts after it returns and its locks are released, waking no thread.
    asio::defer(strand, [self = shared_from_this()] { self->startWrite(); });
  }
  return true;
}

void Client::startWrite() {
  bool idle = false;
  {
    std::lock_guard lock(outMu);
    // A shared text queued with an empty suffix leaves `pending` empty.
    if (!pendingEnds.empty() && !permanent.load(std::memory_order_acquire)) {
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
  }
  // Each text is folded on its own, exactly as if it had been written alone;
  // a shared text's fold is made once for all its connections and stays
  // with the text, which `held` keeps until the write is done.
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
  const Wire wire{static_cast<int>(session.Width()), session.Colour(), session.Telnet(),
                  session.PromptEnd()};
  for (auto& p : batchEnds) {
    const auto data = std::string_view(batch).substr(from, p.end - from);
    from = p.end;
    if (!p.shared) {
      if (p.text) {
        appendOwn(Render(data, wire, p.prompted));
      } else {
        appendOwn(data);
      }
      continue;
    }
    inFlight += p.shared->Text().size();
    const auto& folded = p.shared->Folded(data, wire.width);
    if (!AsIs(folded, wire)) {
      appendOwn(Finish(folded, wire, p.prompted));
      continue;
    }
    if (folded.size() < shortFold) {
      appendOwn(folded);
    } else {
      order.push_back({&folded, 0, folded.size()});
      held.push_back(std::move(p.shared));
    }
    if (p.prompted) appendOwn(wire.promptEnd);
  }
  release(batch);
  release(batchEnds, keptCapacity / sizeof(piece));
  std::size_t total = 0;
  for (const auto& seg : order) {
    const char* base = seg.shared ? seg.shared->data() : sending.data();
    if (seg.to > seg.from) gather.emplace_back(base + seg.from, seg.to - seg.from);
    total += seg.to - seg.from;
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
  std::size_t bytes = 0;
  for (const auto& piece : gather) bytes += piece.size();
  transport->Write(gather, writeCancel.slot(),
                   [self = shared_from_this(), bytes](const std::error_code& ec) {
                     if (!ec) sent.fetch_add(bytes, std::memory_order_relaxed);
                     self->written(ec);
                   });
}

// The deadline timer is armed for the first write and then only re-armed
// when it fires: a write that ends in time costs no timer operation.
void Client::armWriteTimer() {
  writeTimerArmed = true;
  writeTimer.expires_at(writeDeadline);
  writeTimer.async_wait([self = shared_from_this()](const std::error_code& ec) {
    self->writeTimerArmed = false;
    if (ec || self->gather.empty()) return;  // closing, or no write in flight
    if (self->writeDeadline > std::chrono::steady_clock::now()) {
      self->armWriteTimer();
      return;
    }
    self->SetError(self->netFailure("write", errc::writeTimeout));
    self->writeCancel.emit(asio::cancellation_type::terminal);
  });
}

void Client::written(const std::error_code& ec) {
  {
    std::lock_guard lock(outMu);
    unsent -= inFlight;
  }
  inFlight = 0;
  release(sending);
  release(held, keptCapacity / sizeof(held.front()));
  release(gather, keptCapacity / sizeof(asio::const_buffer));
  if (ec) {
    SetError(netFailure("write", ec));  // the deadline's or the closing's error comes first
    stopOutput();
    return;
  }
  startWrite();
}

void Client::stopOutput() {
  {
    std::lock_guard lock(outMu);
    pending.clear();
    pendingEnds.clear();
    unsent = 0;
    writing = false;
  }
  drained.cancel();
  readCancel.emit(asio::cancellation_type::terminal);
}

void Client::Hangup() {
  SetError({std::make_error_code(std::errc::connection_aborted), "session taken over", true});
  asio::post(strand, [self = shared_from_this()] { self->readCancel.emit(asio::cancellation_type::terminal); });
}

void Client::fail(Failure f) {
  SetError(std::move(f));
  asio::post(strand, [self = shared_from_this()] {
    self->readCancel.emit(asio::cancellation_type::terminal);
    self->writeCancel.emit(asio::cancellation_type::terminal);
  });
}

}  // namespace comms
