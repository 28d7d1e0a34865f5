// Action: makes a Thing do something now and then. Each start queues
// "$ACTION " and one of the Thing's OnAction texts; the script command that
// runs it starts the action again.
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

class Action final : public Attribute, public has::Action {
 public:
  explicit Action(Timing timing);
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  // Cancels the pending action, if any.
  void Abort() override;
  // Cancels the pending action, then queues "$ACTION " and a random
  // OnAction text for the parent. Queues nothing when the parent has no
  // OnAction, or only one without texts, or when there is no parent.
  void DoAction() override;

  // The same timing, nothing pending.
  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T After: %s Jitter: %s", then the pending handle.
  std::vector<std::string> Dump() const override;
  // Cancels the pending action, then clears the parent.
  void Free() override;
  // "action": AFTER→… JITTER→….
  has::Field Marshal() const override;
  // A new Action from AFTER and JITTER pairs; other keys are logged.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const Timing timing;
  PendingEvent pending;
};

std::shared_ptr<Action> NewAction(std::chrono::nanoseconds after, std::chrono::nanoseconds jitter);

}  // namespace attr
