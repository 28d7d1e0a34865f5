#include "attr/locate.h"

#include <fmt/format.h>

#include "attr/find.h"
#include "attr/thing.h"
#include "locks/mutex.h"

namespace attr {
namespace {

std::string inventoryName(const std::shared_ptr<has::Inventory>& inv) {
  constexpr std::string_view preset = "Nowhere";
  return inv ? FindName(inv->Parent())->GetName(preset) : std::string(preset);
}

}  // namespace

Locate::Locate(const std::shared_ptr<has::Inventory>& where)
    : Attribute(Bit(has::Set::Locate)), where(where) {}

std::shared_ptr<Locate> NewLocate(const std::shared_ptr<has::Inventory>& where) {
  return std::make_shared<Locate>(where);
}

void* Locate::OfferSet(has::Set) noexcept { return static_cast<has::Locate*>(this); }

std::shared_ptr<has::Inventory> Locate::Origin() const {
  locks::ReaderLock lock(mu);
  return origin.lock();
}

std::shared_ptr<has::Inventory> Locate::Where() const {
  locks::ReaderLock lock(mu);
  return where.lock();
}

void Locate::SetOrigin(const std::shared_ptr<has::Inventory>& inv) {
  locks::MutexLock lock(mu);
  origin = inv;
}

void Locate::SetWhere(const std::shared_ptr<has::Inventory>& inv) {
  locks::MutexLock lock(mu);
  where = inv;
}

std::shared_ptr<has::Attribute> Locate::Copy() const { return NewLocate(Where()); }

std::vector<std::string> Locate::Dump() const {
  auto o = Origin();
  auto w = Where();
  return {DumpFmt("{} -> Origin: {} {}, Where: {} {}", Ident(this, "*attr.Locate"),
                  fmt::ptr(o.get()), inventoryName(o), fmt::ptr(w.get()), inventoryName(w))};
}

void Locate::Free() {
  {
    locks::MutexLock lock(mu);
    where.reset();
    origin.reset();
  }
  Attribute::Free();
}

has::Field Locate::Marshal() const { return {}; }

std::shared_ptr<has::Attribute> Locate::Unmarshal(std::string_view) const { return nullptr; }

}  // namespace attr
