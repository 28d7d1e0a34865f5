// Door: blocks one exit of its location while closed. The world's
// definition places one side; OtherSide puts a copy facing the opposite way
// in the location the exit leads to, and both sides share one state, so
// opening either opens both. A door moved away from its initial state queues
// the script ("CLOSE " or "OPEN " and its own UID) that puts it back.
//
// Thread safety: not locked internally. The shared state is changed only by
// Open and Close, whose callers hold the locks of both sides' locations;
// readers hold at least one of them.
#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/exits.h"
#include "has/naming.h"
#include "has/veto.h"

namespace attr {

class Door final : public Attribute, public has::Door, public has::Description, public has::Vetoes {
 public:
  // What both sides of a door share.
  struct State;

  Door(has::Direction direction, std::shared_ptr<State> state);
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // Closes the door unless it is closed: cancels the pending return and,
  // when the door now differs from its initial state and reset plus jitter
  // is not zero, queues "OPEN <this side's UID>" after reset and jitter.
  void Close() override;
  bool Closed() const override;
  has::Direction GetDirection() const override { return direction; }
  // The mirror of Close: queues "CLOSE <this side's UID>".
  void Open() override;
  bool Opened() const override;
  std::string Key() const override;
  bool Locked() const override;
  // Away from its first state, a door with a lock returns by "LOCK <UID>"
  // when it starts locked, else as without one.
  void Lock() override;
  void Unlock() override;
  // Once per pair: adds a copy of the parent, sharing this state and facing
  // the opposite direction, enabled in the location this door's exit leads
  // to. A parent without a place, a place without exits or an exit to
  // nowhere is logged and leaves the door one-sided for good.
  // REQUIRES: both locations are locked (zone loading holds them).
  void OtherSide() override;

  // "It is open." or "It is closed.".
  std::string GetDescription() const override;

  using has::Vetoes::Check;
  // While closed, vetoes a first word naming this door's direction: "You
  // cannot go <direction>, <door name> is blocking your way."; otherwise
  // nullptr.
  std::shared_ptr<has::Veto> Check(std::span<const std::string_view> words) const override;

  // The same direction with a new state in the initial state: closed or
  // open as it started, unpaired, nothing pending.
  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T Exit: %q", then the state's two lines nested.
  std::vector<std::string> Dump() const override;
  // Cancels the pending return, drops this side's share of the state (the
  // other side keeps it) and clears the parent. The door is not used again.
  void Free() override;
  // "door": EXIT, JITTER, OPEN (the initial state) and RESET pairs, and
  // KEY and LOCKED for a door with a lock.
  has::Field Marshal() const override;
  // A new door from EXIT (north when absent or no direction), OPEN, RESET,
  // JITTER, KEY (the alias of its key) and LOCKED (only with a KEY, and
  // closed) pairs; other keys are logged.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  // Moves the door to `open` and `locked` and arms or cancels the return event.
  void set(bool open, bool locked);

  has::Direction direction;
  std::shared_ptr<State> state;  // shared with the other side; nullptr once freed
};

// A door blocking `direction`, open or closed as `open` says, returning to
// that state `reset` (plus up to `jitter`) after it is changed.
std::shared_ptr<Door> NewDoor(has::Direction direction, bool open, std::chrono::nanoseconds reset,
                              std::chrono::nanoseconds jitter);

}  // namespace attr
