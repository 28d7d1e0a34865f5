#include "comms/client.h"

#include <fmt/format.h>

#include <algorithm>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <boost/stacktrace.hpp>
#include <exception>
#include <utility>

#include "comms/address.h"
#include "comms/farewell.h"
#include "comms/mssp.h"
#include "config/settings.h"
#include "logging/log.h"
#include "text/palette.h"

namespace comms {
namespace {

// Ends with the prompt.
const std::string tooMuch = fmt::format("{}\nYou type too much.\n{}", text::red, text::prompt);
const std::string idleFarewell =
    fmt::format("{}\nIdle connection terminated by server.\n", text::red);
constexpr auto finishLimit = std::chrono::seconds(1);  // the transport's goodbye
// How long a stopping or rebooting server waits for a connection's output.
constexpr std::chrono::seconds stoppingDrain(5);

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

}  // namespace

Client::Client(std::unique_ptr<Transport> t, std::uint64_t sequence, std::string_view input)
    : transport(std::move(t)),
      socket(transport->Lowest()),
      kind(transport->Which()),
      strand(socket.get_executor()),
      sequence(sequence),
      log(logging::NewConn(sequence)),
      host(RemoteAddress(socket)),
      outcome(std::make_shared<Outcome>(
          endpointText([this](std::error_code& ec) { return socket.local_endpoint(ec); }),
          endpointText([this](std::error_code& ec) { return socket.remote_endpoint(ec); }))),
      // Compression under TLS would let the length of what is sent tell
      // what a secret next to a guess holds (CRIME).
      session(config::Telnet.Negotiate && transport->Telnet(), Mssp,
              config::Telnet.Compress && kind == Kind::tcp),
      out(std::make_shared<OutputQueue>(transport, outcome, log)),
      reader(*transport, session, *out, outcome, log),
      pauseTimer(strand) {
  out->SetWire(LineReader::WireOf(session));
  reader.Preload(input);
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

void Client::Attach(std::unique_ptr<Frontend> f) {
  frontend = std::move(f);
  if (config::Server.LogClient) CONNLOG(log, "connection from {}", outcome->remote);
}

void Client::Refuse(errc why) { outcome->Set(OwnFailure(why)); }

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
  outcome->Set(OwnFailure(errc::fault));
  return fault;
}

asio::awaitable<void> Client::Run([[maybe_unused]] std::shared_ptr<Client> self) {
  std::exception_ptr fault;
  try {
    co_await serve();
  } catch (...) {
    fault = caught();
  }
  co_await close(fault);
  // Thrown on to the task's completion handler, which throws it out of the
  // pool's thread: the process ends.
  if (fault && config::Debug.Panic) std::rethrow_exception(fault);
}

asio::awaitable<void> Client::offer() {
  const auto offers = session.Offers();
  if (offers.empty()) co_return;
  writeRaw(offers);
  // Input typed meanwhile stays in the buffer for the first line. The
  // greeting waits for the answers that decide how text is shown (TTYPE's
  // whole list, CHARSET), answerWait in all at most.
  const auto until = std::chrono::steady_clock::now() + answerWait;
  std::error_code ec;
  while (!ec && !session.Settled()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    ec = co_await reader.Await(left);
  }
  if (ec && ec != errc::idleTimeout) outcome->Set(outcome->Net("read", ec));
}

void Client::frontendFailed(const std::error_code& ec) {
  if (ec) outcome->Set({ec, ec.message(), frontend->Temporary(ec)});
}

asio::awaitable<void> Client::serve() {
  if (frontend) {
    co_await offer();
    frontendFailed(frontend->Parse(""));
  }
  while (!outcome->Error().code) {
    const auto line = co_await reader.Next();
    if (line.error) {
      outcome->Set(outcome->Net("read", line.error));
      continue;
    }
    if (line.tooLong) {
      WritePrompt(tooMuch);
      continue;
    }
    if (const auto until = frontend->NotBefore(); until > std::chrono::steady_clock::now()) {
      // Interrupt cuts the pause short (or it never starts); the line then
      // goes unanswered.
      if (!outcome->Error().code) {
        std::error_code ignored;
        pauseTimer.expires_at(until);
        co_await pauseTimer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
      }
      if (outcome->Error().code) {
        reader.Forget();
        break;
      }
    }
    frontendFailed(frontend->Parse(line.text));
    reader.Forget();
  }
}

asio::awaitable<void> Client::close(std::exception_ptr& fault) {
  const auto f = outcome->Error();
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
  const auto limit =
      stopping ? std::min(config::Server.IdleTimeout, stoppingDrain) : config::Server.IdleTimeout;
  if (handing && !fault) {
    // The next process starts with the terminal echoing and no stream to
    // inflate; it offers compression again.
    out->Compress({}, false);
    writeRaw(session.Release());
    co_await out->Drain(limit);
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
            config::Server.LogClient ? f.text : replaceAll(f.text, outcome->remote, "???"));
  }

  // The farewell goes out before the socket closes, unless the client has
  // not taken its output within the idle time-out (5 s at most when the
  // server stops).
  co_await out->Drain(limit);
  if (f.temporary) co_await finish(f.code);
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
  reader.Clear();
  out->Stop();
}

asio::awaitable<void> Client::finish(std::error_code why) {
  // A peer that never answers a TLS close_notify holds nothing for long.
  auto stop = std::make_shared<asio::cancellation_signal>();
  asio::steady_timer limit(strand, std::min<std::chrono::steady_clock::duration>(
                                       finishLimit, config::Server.IdleTimeout));
  limit.async_wait([stop](const std::error_code& ec) {
    if (!ec) stop->emit(asio::cancellation_type::terminal);
  });
  co_await transport->Finish(why, stop->slot());
  limit.cancel();
}

void Client::HideInput(bool hide) { writeRaw(session.Echo(hide)); }

void Client::SendData(std::string_view name, std::string_view payload, has::Drop drop) {
  if (session.Takes(name)) {
    out->Queue(telnet::Session::Gmcp(name, payload), false, nullptr, drop, has::End::text);
  }
}

void Client::Interrupt(errc why) {
  outcome->Set(OwnFailure(why));
  asio::post(strand, [self = shared_from_this()] {
    self->outcome->StopRead();
    self->pauseTimer.cancel();
  });
}

void Client::Hangup() {
  outcome->Set({std::make_error_code(std::errc::connection_aborted), "session taken over", true});
  asio::post(strand, [self = shared_from_this()] { self->outcome->StopRead(); });
}

has::WriteResult Client::Write(std::string_view data) {
  return out->Queue(data, true, nullptr, has::Drop::never, has::End::text);
}

has::WriteResult Client::WritePrompt(std::string_view data) {
  return out->Queue(data, true, nullptr, has::Drop::never, has::End::prompt);
}

has::WriteResult Client::WriteShared(const std::shared_ptr<const has::SharedText>& text,
                                     std::string_view suffix, has::Drop drop, has::End end) {
  return out->Queue(suffix, true, text, drop, end);
}

}  // namespace comms
