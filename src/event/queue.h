// The event queue: a command line run after a delay with a Thing as its
// actor, through the process-wide Script operation. Each pending event is one
// timer on the exec::Context() pool; there is no central list and no thread
// per event.
//
// Thread safety: everything here may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "has/thing.h"

namespace event {

// The handle of one queued event. Copies share the event. Closing cancels it
// if it has not run; closing again, from any copy, or after delivery does
// nothing. Dropping every handle without closing leaves the event to run.
class Cancel {
 public:
  Cancel() = default;

  // Cancels the event if it is still pending and empties this handle.
  void Close();

  struct Event;

 private:
  friend Cancel Queue(std::shared_ptr<has::Thing>, std::string, std::chrono::nanoseconds,
                      std::chrono::nanoseconds);
  explicit Cancel(std::shared_ptr<Event> event) : event(std::move(event)) {}

  std::shared_ptr<Event> event;
};

// Schedules `input` to run through the Script with `thing` as actor after
// Delay(`delay`, `jitter`), and returns at once. The event keeps `thing`
// alive until it runs or is cancelled. Debug.Events is read now: it decides
// whether the event logs being queued, cancelled and delivered. A fault
// while the event runs is logged with a stack trace and ends only that event
// (unless Debug.Panic, which lets it end the process). Never fails.
Cancel Queue(std::shared_ptr<has::Thing> thing, std::string input, std::chrono::nanoseconds delay,
             std::chrono::nanoseconds jitter);

// The wait of an event in whole seconds: `delay` with its fraction dropped,
// plus a uniform random 0..js-1 from the process-wide generator when the
// jitter is js > 0 whole seconds; never less than one second.
std::chrono::seconds Delay(std::chrono::nanoseconds delay, std::chrono::nanoseconds jitter);

// Events queued and neither delivered nor cancelled yet.
std::int64_t Pending();

// How a due event runs its line; its result is ignored.
using Script = std::function<std::string(std::shared_ptr<has::Thing>, std::string_view)>;

// Installs the process-wide Script (start-up does, before any event is
// queued). Until then a due event only logs its line.
void SetScript(Script script);

}  // namespace event
