// attr::Locate: the inventory a Thing is in now (where) and the one the
// world's definition put it in (origin). Never stored in records.
//
// Thread safety: where and origin are guarded by the Locate's own lock, so
// Outermost and Carried can walk up through inventories without the
// location locks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/rwlock.h"
#include "has/inventory.h"

namespace attr {

class Locate final : public Attribute, public has::Locate {
 public:
  explicit Locate(const std::shared_ptr<has::Inventory>& where);
  Locate(const Locate&) = delete;
  Locate& operator=(const Locate&) = delete;

  std::shared_ptr<has::Inventory> Origin() const override;
  void SetOrigin(const std::shared_ptr<has::Inventory>& origin) override;
  void SetWhere(const std::shared_ptr<has::Inventory>& where) override;
  std::shared_ptr<has::Inventory> Where() const override;

  // The same where, no origin.
  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T -> Origin: %p %s, Where: %p %s", "Nowhere" for no name.
  std::vector<std::string> Dump() const override;
  // Clears where and origin, then the parent.
  void Free() override;
  // Not stored: an empty field name.
  has::Field Marshal() const override;
  // Yields nothing (nullptr).
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  mutable internal::RWLock mu;
  // Do not own: inventories live as long as their Things.
  std::weak_ptr<has::Inventory> where GUARDED_BY(mu);
  std::weak_ptr<has::Inventory> origin GUARDED_BY(mu);
};

// A Locate in `where` without an origin.
std::shared_ptr<Locate> NewLocate(const std::shared_ptr<has::Inventory>& where);

}  // namespace attr
