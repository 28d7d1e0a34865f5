#include "comms/line_reader.h"

#include <algorithm>
#include <asio/error.hpp>
#include <string>
#include <utility>

#include "comms/fix_del.h"
#include "config/settings.h"
#include "logging/log.h"
#include "text/text.h"

namespace comms {

LineReader::LineReader(Transport& transport, telnet::Session& session, OutputQueue& out,
                       std::shared_ptr<Outcome> outcome, logging::Conn log)
    : transport(transport),
      session(session),
      out(out),
      outcome(std::move(outcome)),
      log(std::move(log)),
      deadline(transport.Lowest().get_executor()) {}

Wire LineReader::WireOf(const telnet::Session& s) {
  return {static_cast<int>(s.Width()), s.Colour(), s.Telnet(), s.PromptEnd(), s.Ascii()};
}

void LineReader::arm(std::chrono::steady_clock::duration after) {
  deadline.expires_after(after);
  deadline.async_wait([o = outcome](const std::error_code& ec) {
    if (!ec) o->StopRead();
  });
}

asio::awaitable<LineReader::Line> LineReader::Next() {
  arm(config::Server.IdleTimeout);
  bool tooLong = false;  // draining an over-long line up to its LF
  for (;;) {
    const auto first = in.begin() + head, last = in.begin() + tail;
    if (auto lf = std::find(first, last, '\n'); lf != last) {
      const std::size_t start = head, end = lf - in.begin() + 1;
      head = end;
      deadline.cancel();
      if (tooLong) {
        zero(start, end);
        co_return Line{{}, true, {}};
      }
      lineFrom = start;
      lineTo = end;
      const auto n = fixDEL(std::span(in.data() + start, end - start));
      co_return Line{std::string_view(in.data() + start, n), false, {}};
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
      deadline.cancel();
      // What ends the draining of an over-long line is not an error of its own.
      co_return tooLong ? Line{{}, true, {}} : Line{{}, false, ec};
    }
  }
}

void LineReader::Forget() {
  zero(lineFrom, lineTo);
  lineFrom = lineTo = 0;
}

asio::awaitable<std::error_code> LineReader::Await(std::chrono::milliseconds wait) {
  arm(wait);
  const auto ec = co_await readMore();
  deadline.cancel();
  co_return ec;
}

asio::awaitable<std::error_code> LineReader::readMore() {
  for (;;) {
    std::error_code ec;
    const auto n = co_await transport.ReadSome(asio::buffer(in.data() + tail, in.size() - tail),
                                               outcome->ReadSlot(), ec);
    received(n);
    if (ec != asio::error::operation_aborted || outcome->Error().code) co_return ec;
    if (deadline.expiry() <= std::chrono::steady_clock::now()) co_return errc::idleTimeout;
    // A deadline handler that was already on its way when its read completed
    // woke this read: read on.
  }
}

void LineReader::received(std::size_t n) {
  const auto data = session.Feed(std::span(in.data() + tail, n));
  zero(tail + data, tail + n);
  tail += data;
  const auto replies = session.TakeReplies();
  std::size_t from = 0;
  for (const auto& turn : session.TakeTurns()) {
    out.Compress(std::string_view(replies).substr(from, turn.at - from), turn.on);
    from = turn.at;
    CONNLOG(log, "{}", turn.on ? "output compressed (MCCP2)" : "output no longer compressed");
  }
  out.Queue(std::string_view(replies).substr(from), false, nullptr, has::Drop::never,
            has::End::text);
  out.SetWire(WireOf(session));
  if (auto id = session.TakeIdentity()) {
    CONNLOG(log, "client {}, terminal {}, MTTS {}", text::Quote(id->client),
            text::Quote(id->terminal), id->mtts ? std::to_string(*id->mtts) : std::string("none"));
  }
}

void LineReader::Preload(std::string_view input) {
  tail = std::min(input.size(), in.size());
  std::copy_n(input.begin(), tail, in.begin());
}

void LineReader::Clear() {
  deadline.cancel();
  std::fill(in.begin(), in.end(), 0);
  head = tail = lineFrom = lineTo = 0;
}

void LineReader::zero(std::size_t from, std::size_t to) {
  std::fill(in.begin() + from, in.begin() + to, 0);
}

}  // namespace comms
