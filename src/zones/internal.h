// The pieces of zone loading shared between its source files.
#pragma once

#include <memory>
#include <string>

#include "has/inventory.h"
#include "has/thing.h"
#include "recordjar/recordjar.h"
#include "zones/zones.h"

namespace zones {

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

// Runs the seven assembly steps on a freshly read zone: templates into
// templates, inventories for locations, exits, copies into locations, and
// finally frees the templates and empties the store.
void assemble(Zone& zone);

// The single start location made when no zone file yields a location.
Zone voidZone();

}  // namespace zones
