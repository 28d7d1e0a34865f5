// The direction vocabulary and attr::Exits, the up to ten one-way links that
// make a Thing a location.
//
// Thread safety: not locked internally. The links are set while the world
// loads and afterwards only read, under the location locks of the callers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/exits.h"
#include "has/inventory.h"

namespace attr {

inline constexpr has::Direction North = 0;
inline constexpr has::Direction Northeast = 1;
inline constexpr has::Direction East = 2;
inline constexpr has::Direction Southeast = 3;
inline constexpr has::Direction South = 4;
inline constexpr has::Direction Southwest = 5;
inline constexpr has::Direction West = 6;
inline constexpr has::Direction Northwest = 7;
inline constexpr has::Direction Up = 8;
inline constexpr has::Direction Down = 9;

// The number of directions.
inline constexpr std::size_t exitCount = 10;

// The opposite direction: 0-7 with bit 2 flipped, up and down swapped.
constexpr has::Direction Return(has::Direction d) {
  return static_cast<has::Direction>(d < Up ? d ^ 4 : d ^ 1);
}

// The direction of a typed word: one of the fifty direction words as given,
// else after trimming white space and upper-casing; nullopt ("invalid
// direction") for anything else.
std::optional<has::Direction> NormalizeDirection(std::string_view word);

// "north" ... "down"; empty text above 9.
std::string DirectionName(has::Direction d);

// Rings 0..`moves` of the locations reachable from `from`, breadth first:
// ring 0 is `from` alone; ring k holds the links of ring k-1 not already in
// rings 0..k-1 (a location may repeat within one ring). Always `moves` + 1
// rings (one when `moves` < 1). REQUIRES: the locations walked are locked.
std::vector<std::vector<std::shared_ptr<has::Inventory>>> Within(
    int moves, const std::shared_ptr<has::Inventory>& from);

class Exits final : public Attribute, public has::Exits {
 public:
  Exits();
  Exits(const Exits&) = delete;
  Exits& operator=(const Exits&) = delete;

  // Also links the destination's location back in the opposite direction,
  // when it has exits.
  void AutoLink(has::Direction d, const std::shared_ptr<has::Inventory>& to) override;
  // Also clears the link back from the former destination.
  void AutoUnlink(has::Direction d) override;
  std::shared_ptr<has::Inventory> LeadsTo(has::Direction d) const override;
  // REQUIRES: `d` < 10 (as every source of directions gives).
  void Link(has::Direction d, const std::shared_ptr<has::Inventory>& to) override;
  // "You can see no immediate exits from here.", "The only exit you can see
  // from here is north." or "You can see exits north, east and up."
  std::string List() const override;
  std::optional<has::Direction> NormalizeDirection(std::string_view word) const override;
  std::vector<std::shared_ptr<has::Inventory>> Surrounding() const override;
  std::string ToName(has::Direction d) const override;
  void Unlink(has::Direction d) override;
  std::vector<std::vector<std::shared_ptr<has::Inventory>>> Within(
      int moves, const std::shared_ptr<has::Inventory>& from) const override;

  // Shares the destinations.
  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T -> north: Name, ..." with "Somewhere" for a nameless location.
  std::vector<std::string> Dump() const override;
  // Clears every link, then the parent.
  void Free() override;
  // "exit" (one link or none) or "exits": direction name → UID of the
  // destination's location.
  has::Field Marshal() const override;
  // A new Exits without links; the value is read by zone loading.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  // Do not own: the locations live for the whole process.
  std::array<std::weak_ptr<has::Inventory>, exitCount> exits;
};

std::shared_ptr<Exits> NewExits();

}  // namespace attr
