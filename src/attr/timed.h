// What the timed behaviours (Action, Cleanup, Reset) and doors share: a delay
// with its jitter, read from and written to AFTER/JITTER pairs, and the one
// pending event each of them may hold.
//
// Thread safety: not locked internally. A PendingEvent is world state,
// guarded by the lock of the outermost location holding its Thing.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "event/queue.h"
#include "has/thing.h"

namespace attr {

// The delay of an event and the random extra that may be added to it.
struct Timing {
  std::chrono::nanoseconds after{0};
  std::chrono::nanoseconds jitter{0};
};

// The cancel handle of one queued event, owned by the attribute that queued
// it: only the owner closes it, and closing clears it.
class PendingEvent {
 public:
  PendingEvent() = default;
  // A copied attribute never shares a pending event.
  PendingEvent(const PendingEvent&) = delete;
  PendingEvent& operator=(const PendingEvent&) = delete;

  // True from Queue until Close, also after the event has run.
  bool Pending() const { return cancel.has_value(); }
  // Closes any pending event, then queues `input` for `thing` after
  // `timing`. The event keeps `thing` alive until it runs or is cancelled.
  void Queue(std::shared_ptr<has::Thing> thing, std::string input, Timing timing);
  // Cancels the pending event, if any, and clears the handle.
  void Close();
  // "0x... event.Cancel"; the address is 0x0 when nothing is pending.
  std::string Ident() const;

 private:
  std::optional<event::Cancel> cancel;
};

// A decoded pair list (keys upper-case).
using Pairs = std::map<std::string, std::string>;

// Removes `key` from `pairs` and answers its value; nullopt when absent.
std::optional<std::string> TakePair(Pairs& pairs, std::string_view key);

// Removes the AFTER and JITTER pairs and answers their durations (zero when
// absent).
Timing TakeTiming(Pairs& pairs);

// Logs every pair left as "<kind>.unmarshal unknown attribute: %q: %q".
void LogUnknownPairs(std::string_view kind, const Pairs& pairs);

// The pairs "after" and "jitter" with encoded durations, for a pair list.
Pairs TimingPairs(const Timing& timing);

// The dump lines of a timed attribute: "`ident` After: %s Jitter: %s`tail`"
// (durations as 1h0m0s), then "  %p %[1]T" of the pending event's handle.
std::vector<std::string> DumpTimed(std::string_view ident, const Timing& timing,
                                   const PendingEvent& pending, std::string_view tail = {});

}  // namespace attr
