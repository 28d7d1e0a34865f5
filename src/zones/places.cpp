// Names of loaded locations that outlive the process: a player file keeps
// where its character stood as "ZONE:REF".
#include <unordered_map>

#include "attr/find.h"
#include "text/unicode.h"
#include "zones/internal.h"

namespace zones {
namespace {

// Every loaded location's name by its inventory; written only by Load and
// Reset, like the zones themselves, so it needs no lock. Never destroyed, as
// the zones are not.
std::unordered_map<const has::Inventory*, PlaceName>& names =
    *new std::unordered_map<const has::Inventory*, PlaceName>;

}  // namespace

void IndexPlaces() {
  names.clear();
  std::size_t count = 0;
  for (const auto& [zref, z] : Zones()) count += z.locations.size();
  names.reserve(count);
  for (const auto& [zref, z] : Zones()) {
    for (const auto& [lref, l] : z.locations) {
      names[attr::FindInventory(l.thing).get()] = {zref + ":" + lref, z.name};
    }
  }
}

const PlaceName* NameOf(const has::Inventory* where) {
  const auto at = names.find(where);
  return at == names.end() ? nullptr : &at->second;
}

std::string PlaceRef(const has::Inventory* where) {
  const auto* name = NameOf(where);
  return name ? name->ref : std::string();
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
