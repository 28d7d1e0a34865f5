// The pieces of zone loading shared between its source files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "has/inventory.h"
#include "has/responses.h"
#include "has/thing.h"
#include "recordjar/recordjar.h"
#include "zones/zones.h"

namespace zones {

// Rebuilds the index of NameOf from the loaded zones.
void IndexPlaces();

// The raw value of field `name`; empty when the record has no such field.
const std::string& field(const recordjar::Record& record, const std::string& name);

// Holds an inventory's lock while it lives.
class Locked {
 public:
  explicit Locked(std::shared_ptr<has::Inventory> inventory) : inv(std::move(inventory)) {
    inv->Lock();
  }
  ~Locked() { inv->Unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  std::shared_ptr<has::Inventory> inv;
};

// Tells the observer (Observe) that loading works on one place while this
// lives, and restores the place before it on the way out. Costs a test when
// no one observes.
class At {
 public:
  // The record `ordinal` (first line `line`) of the zone file `file`, or with
  // `ordinal` 0 the file as a whole.
  explicit At(std::string_view file, int ordinal = 0, int line = 0);
  // The record of `tagged` in the file of `zone`. The void's location comes
  // from no file: it leaves the place as it was.
  At(const Zone& zone, const Tagged& tagged);
  ~At();
  At(const At&) = delete;
  At& operator=(const At&) = delete;

 private:
  void enter(const Place& place);
  bool entered = false;
  Place here;
  const Place* before = nullptr;
};

// The number of Things a copy of a Thing makes: the Thing and everything
// inside it, a Thing held in several containers once in each. Every Thing is
// counted once however many containers share it, so templates shared in a
// diamond cost their number, not their expansion. A count beyond the largest
// std::uint64_t, or of a Thing that holds itself, is the largest.
class Sizes {
 public:
  std::uint64_t Of(const std::shared_ptr<has::Thing>& thing);

 private:
  std::unordered_map<const has::Thing*, std::uint64_t> known;  // 0: being counted
};

// Runs the seven assembly steps on a freshly read zone: templates into
// templates, inventories for locations, exits, copies into locations, and
// finally frees the templates and empties the store; of the locations'
// records only the zone links stay. `placed` counts the Things all copies
// placed so far in this load have made, this zone's added: a copy that would
// pass Inventory.MaxCopyThings, or take `placed` past Inventory.MaxWorldThings,
// is not made (logged).
void assemble(Zone& zone, std::uint64_t& placed);

// Calls `f` with each GIVE effect of `thing`'s verbs and reactions.
void ForEachGift(const std::shared_ptr<has::Thing>& thing,
                 const std::function<void(has::Effect&)>& f);

// The single start location made when no zone file yields a location.
Zone voidZone();

}  // namespace zones
