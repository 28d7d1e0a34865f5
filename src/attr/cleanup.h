// Cleanup: removes an object left lying around after a delay, by queueing
// "$CLEANUP " and its UID. A clean-up pending for a container covers
// everything inside it.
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

class Cleanup final : public Attribute, public has::Cleanup {
 public:
  explicit Cleanup(Timing timing);
  Cleanup(const Cleanup&) = delete;
  Cleanup& operator=(const Cleanup&) = delete;

  // Cancels the pending clean-ups of everything in the parent's contents
  // (recursively; narratives and disabled Things are not visited), then
  // this one's.
  void Abort() override;
  // True when this clean-up or that of an enclosing Thing is pending;
  // the walk outwards stops at the first Thing without a Cleanup.
  bool Active() const override;
  // Aborts, then queues "$CLEANUP <parent UID>" unless an enclosing Thing's
  // clean-up is pending (it takes this Thing with it).
  void DoCleanup() override;

  // The same timing, nothing pending.
  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T After: %s Jitter: %s", then the pending handle.
  std::vector<std::string> Dump() const override;
  // Cancels this Thing's pending clean-up, then clears the parent.
  void Free() override;
  // "cleanup": AFTER→… JITTER→….
  has::Field Marshal() const override;
  // A new Cleanup from AFTER and JITTER pairs; other keys are logged.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const Timing timing;
  PendingEvent pending;
};

std::shared_ptr<Cleanup> NewCleanup(std::chrono::nanoseconds after,
                                    std::chrono::nanoseconds jitter);

}  // namespace attr
