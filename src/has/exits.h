// Exits (the links that make a Thing a location) and doors. Pure interfaces.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"

namespace has {

class Inventory;

// 0 north ... 7 northwest, 8 up, 9 down.
using Direction = std::uint8_t;

class Exits : public virtual Attribute {
 public:
  // Links `d` to `to` and the opposite direction of `to`'s location back here.
  virtual void AutoLink(Direction d, const std::shared_ptr<Inventory>& to) = 0;
  // Clears `d` and the link back from its destination.
  virtual void AutoUnlink(Direction d) = 0;
  // The link in `d`; nullptr when none.
  virtual std::shared_ptr<Inventory> LeadsTo(Direction d) const = 0;
  virtual void Link(Direction d, const std::shared_ptr<Inventory>& to) = 0;
  // The sentence naming the exits.
  virtual std::string List() const = 0;
  // A typed word as a direction; nullopt for "invalid direction".
  virtual std::optional<Direction> NormalizeDirection(std::string_view word) const = 0;
  // The linked inventories in direction order.
  virtual std::vector<std::shared_ptr<Inventory>> Surrounding() const = 0;
  // The direction's name; empty above 9.
  virtual std::string ToName(Direction d) const = 0;
  virtual void Unlink(Direction d) = 0;
  // Rings 0..moves of locations reachable from `from`, breadth first.
  virtual std::vector<std::vector<std::shared_ptr<Inventory>>> Within(
      int moves, const std::shared_ptr<Inventory>& from) const = 0;
};

class Door : public virtual Attribute {
 public:
  virtual void Close() = 0;
  virtual bool Closed() const = 0;
  virtual Direction GetDirection() const = 0;
  virtual void Open() = 0;
  virtual bool Opened() const = 0;
  // Makes the door's other side in the location its exit leads to (once).
  virtual void OtherSide() = 0;
  // The alias of the key that locks and unlocks it; empty: it has no lock.
  virtual std::string Key() const = 0;
  virtual bool Locked() const = 0;
  // Locks or unlocks the closed door; its return to its first state is
  // armed as Open and Close arm it.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

}  // namespace has
