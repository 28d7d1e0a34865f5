#include "event/queue.h"

#include <asio/basic_waitable_timer.hpp>
#include <asio/io_context.hpp>
#include <atomic>
#include <boost/stacktrace.hpp>
#include <cstdint>
#include <exception>
#include <utility>

#include "config/random.h"
#include "config/settings.h"
#include "exec/pool.h"
#include "has/naming.h"
#include "locks/mutex.h"
#include "logging/log.h"
#include "text/text.h"

namespace event {
namespace {

using Clock = std::chrono::steady_clock;
// Bound to the io_context's own executor type: smaller than any_io_executor.
using Timer =
    asio::basic_waitable_timer<Clock, asio::wait_traits<Clock>, asio::io_context::executor_type>;

std::atomic<std::int64_t> undecided{0};  // events neither delivered nor cancelled

locks::Mutex scriptMu;
std::shared_ptr<const Script> script GUARDED_BY(scriptMu);  // nullptr: log only

std::shared_ptr<const Script> currentScript() {
  locks::MutexLock lock(scriptMu);
  return script;
}

// "Unknown", replaced in attribute order by every Name offered, each given
// the name so far as its preset.
std::string logName(const has::Thing& thing) {
  std::string name = "Unknown";
  for (const auto& a : thing.Attrs()) {
    if (auto* n = static_cast<has::Name*>(a->Offer(has::Set::Name))) name = n->GetName(name);
  }
  return name;
}

enum State : std::uint8_t { pending, cancelled, delivered };

}  // namespace

struct Cancel::Event {
  Event(std::shared_ptr<has::Thing> thing, std::string name, std::string input, bool logEvents)
      : timer(exec::Context().get_executor()),
        thing(std::move(thing)),
        name(std::move(name)),
        input(std::move(input)),
        logEvents(logEvents) {}

  Timer timer;
  // Reset by whichever of delivery and Close wins `state`; the loser never
  // touches it again.
  std::shared_ptr<has::Thing> thing;
  const std::string name;
  const std::string input;
  const bool logEvents;
  std::atomic<State> state{pending};

  bool settle(State to) {
    State from = pending;
    if (!state.compare_exchange_strong(from, to, std::memory_order_acq_rel)) return false;
    undecided.fetch_sub(1, std::memory_order_relaxed);
    return true;
  }
};

namespace {

void run(const std::shared_ptr<has::Thing>& thing, const std::string& input) {
  if (auto s = currentScript()) {
    (*s)(thing, input);
  } else {
    LOG("No script to run event for {}: {}", thing->String(), text::Quote(input));
  }
}

void deliver(Cancel::Event& e) {
  auto thing = std::move(e.thing);
  if (e.logEvents) {
    LOG("Event delivered for {}: {} Input: {}", thing->String(), text::Quote(e.name),
        text::Quote(e.input));
  }
  if (config::Debug.Panic) {
    run(thing, e.input);  // a fault ends the process where it happened
    return;
  }
  auto panicked = [&](std::string_view what) {
    LOG("EVENT PANICKED {}: {} Input: {}", thing->String(), text::Quote(e.name),
        text::Quote(e.input));
    LOG("{}: {}", what, boost::stacktrace::to_string(boost::stacktrace::stacktrace()));
  };
  try {
    run(thing, e.input);
  } catch (const std::exception& ex) {
    panicked(ex.what());
  } catch (...) {
    panicked("unknown exception");
  }
}

}  // namespace

void Cancel::Close() {
  auto e = std::exchange(event, nullptr);
  if (!e || !e->settle(cancelled)) return;
  // Nothing cancelled means the timer has expired and its wake-up is on its
  // way: it finds the event settled and ends without a word.
  if (e->timer.cancel() > 0 && e->logEvents) {
    LOG("Event cancelled for {}: {} Input: {}", e->thing->String(), text::Quote(e->name),
        text::Quote(e->input));
  }
  e->thing.reset();
}

std::chrono::seconds Delay(std::chrono::nanoseconds delay, std::chrono::nanoseconds jitter) {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  auto td = duration_cast<seconds>(delay);
  if (auto js = duration_cast<seconds>(jitter).count(); js > 0) td += seconds(config::Random(js));
  return std::max(td, seconds(1));
}

Cancel Queue(std::shared_ptr<has::Thing> thing, std::string input, std::chrono::nanoseconds delay,
             std::chrono::nanoseconds jitter) {
  auto name = logName(*thing);
  const auto td = Delay(delay, jitter);
  const bool logEvents = config::Debug.Events;
  auto e = std::make_shared<Cancel::Event>(std::move(thing), std::move(name), std::move(input),
                                           logEvents);
  undecided.fetch_add(1, std::memory_order_relaxed);
  e->timer.expires_after(td);
  if (logEvents) {
    LOG("Event queued in {} for {}: {} Input: {}", text::FormatDuration(td), e->thing->String(),
        text::Quote(e->name), text::Quote(e->input));
  }
  e->timer.async_wait([e](std::error_code ec) {
    if (!ec && e->settle(delivered)) deliver(*e);
  });
  return Cancel(std::move(e));
}

std::int64_t Pending() { return undecided.load(std::memory_order_relaxed); }

void SetScript(Script s) {
  auto installed = std::make_shared<const Script>(std::move(s));
  locks::MutexLock lock(scriptMu);
  script = std::move(installed);
}

}  // namespace event
