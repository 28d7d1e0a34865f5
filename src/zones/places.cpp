// Names of loaded locations that outlive the process: a player file keeps
// where its character stood as "ZONE:REF".
#include "attr/find.h"
#include "text/unicode.h"
#include "zones/zones.h"

namespace zones {

std::string PlaceRef(const has::Inventory* where) {
  if (!where) return {};
  for (const auto& [zref, z] : Zones()) {
    for (const auto& [lref, l] : z.locations) {
      if (attr::FindInventory(l.thing).get() == where) return zref + ":" + lref;
    }
  }
  return {};
}

std::shared_ptr<has::Inventory> FindPlace(std::string_view ref) {
  const auto upper = text::ToUpper(ref);
  const auto colon = upper.find(':');
  if (colon == std::string::npos) return nullptr;
  auto z = Zones().find(upper.substr(0, colon));
  if (z == Zones().end()) return nullptr;
  auto l = z->second.locations.find(upper.substr(colon + 1));
  if (l == z->second.locations.end()) return nullptr;
  return attr::FindInventory(l->second.thing);
}

}  // namespace zones
