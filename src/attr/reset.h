// Reset: brings a world object that was taken out of play back at its
// origin after a delay, by queueing "$RESET". A spawning Reset hands out a
// copy when the object is picked up, while the object waits to reappear.
//
// Thread safety: not locked internally. The pending event is guarded by the
// lock of the outermost location holding the Thing; callers hold it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/timed.h"
#include "has/timed.h"

namespace attr {

class Reset final : public Attribute, public has::Reset {
 public:
  Reset(Timing timing, bool spawn);
  Reset(const Reset&) = delete;
  Reset& operator=(const Reset&) = delete;

  // Cancels the pending reset, if any.
  void Abort() override;
  // Cancels the pending reset, then queues "$RESET" for the parent.
  void DoReset() override;
  // When spawning: disables the parent in its origin, starts this reset,
  // and answers an enabled copy in the parent's place that has no Reset, no
  // origin of its own (it is collectable) and new UIDs throughout. nullptr,
  // changing nothing, when not spawning or when the parent has no origin
  // (there is nowhere for it to wait). REQUIRES: the origin and the
  // parent's place are locked.
  std::shared_ptr<has::Thing> Spawn() override;

  // The same timing and spawning, nothing pending.
  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T After: %s Jitter: %s Spawn: %t", then the pending handle.
  std::vector<std::string> Dump() const override;
  // Cancels the pending reset, then clears the parent.
  void Free() override;
  // "reset": AFTER→… JITTER→… SPAWN→TRUE or FALSE.
  has::Field Marshal() const override;
  // A new Reset from AFTER, JITTER and SPAWN (a bare SPAWN is true) pairs;
  // other keys are logged.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const Timing timing;
  const bool spawn;
  PendingEvent pending;
};

std::shared_ptr<Reset> NewReset(std::chrono::nanoseconds after, std::chrono::nanoseconds jitter,
                                bool spawn);

}  // namespace attr
