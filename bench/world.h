// A small world for the command benchmarks: locations, placed Things and
// players whose output goes nowhere.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "attr/alias.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"

namespace bench {

class Discard : public has::Writer {
 public:
  has::WriteResult Write(std::string_view data) override { return {data.size(), {}}; }
};

inline std::shared_ptr<has::Thing> Location(std::string_view name) {
  return attr::NewThing({attr::NewName(name), attr::NewExits(), attr::NewInventory()});
}

// Puts `thing` into `where`, enabled.
inline void Place(const std::shared_ptr<has::Thing>& thing,
                  const std::shared_ptr<has::Thing>& where) {
  auto inv = attr::FindInventory(where);
  inv->Lock();
  inv->Add(thing);
  inv->Enable(thing);
  inv->Unlock();
}

inline std::shared_ptr<has::Thing> Player(const std::string& name,
                                          const std::shared_ptr<has::Thing>& where) {
  auto p = attr::NewThing({attr::NewName(name), attr::NewAlias({"PLAYER"}), attr::NewInventory(),
                           attr::NewPlayer(std::make_shared<Discard>())});
  Place(p, where);
  return p;
}

}  // namespace bench
