// Start: marks a location where players enter the game. Every real Start is
// entered in a process-wide registry when made and leaves it when freed.
//
// Thread safety: the registry has its own lock; a Start holds no other state.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/inventory.h"
#include "has/player.h"

namespace attr {

class Start final : public Attribute, public has::Start {
 public:
  // Only NewStart makes a real, registered Start; `null` marks the null
  // object and the registry prototype.
  explicit Start(bool null);
  ~Start() override;
  Start(const Start&) = delete;
  Start& operator=(const Start&) = delete;

  // A new registered Start for a real one; a null Start copies to a null one.
  std::shared_ptr<has::Attribute> Copy() const override;
  std::vector<std::string> Dump() const override;
  // Takes the Start out of the registry and clears its parent.
  void Free() override;
  // "start" with an empty value.
  has::Field Marshal() const override;
  // Ignores `raw`; a new registered Start.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;
  // Works on the null Start too: it uses only the registry. See PickStart.
  std::shared_ptr<has::Inventory> Pick() const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;
};

// A new Start, already entered in the registry.
std::shared_ptr<Start> NewStart();

// The inventory of a registered start location chosen uniformly at random
// from the process-wide generator. nullptr when no Start is registered (a
// world whose zones define no start location) or the chosen one is on no
// Thing: entering the game then refuses entry with a message to the player
// instead of placing them.
std::shared_ptr<has::Inventory> PickStart();

}  // namespace attr
