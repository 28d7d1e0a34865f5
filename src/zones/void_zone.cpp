// The void: where players enter a world that has no location of its own.
#include "attr/alias.h"
#include "attr/description.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/start.h"
#include "attr/veto.h"
#include "zones/internal.h"

namespace zones {

Zone voidZone() {
  auto nothing = attr::NewThing({
      attr::NewNarrative(),
      attr::NewName("the void"),
      attr::NewAlias({"VOID"}),
      attr::NewVetoes({attr::NewVeto(
          "EXAMINE", "You try to examine the void but there is nothing to examine.")}),
  });
  auto location = attr::NewThing({
      attr::NewStart(),
      attr::NewName("The Void"),
      attr::NewDescription("You are in a dark void. Around you nothing. No stars, no light, no "
                           "heat and no sound."),
      attr::NewInventory(std::move(nothing)),
  });
  Zone z;
  z.ref = "VOID";
  z.locations.emplace("VOID", Tagged{.thing = std::move(location), .record = {}});
  return z;
}

}  // namespace zones
