// The base every concrete attribute builds on: its parent Thing, guarded by
// the attribute's own lock, and the set membership that lookups test.
//
// Thread safety: the parent is guarded by `mu`. Everything else a concrete
// attribute holds is guarded by the lock of the outermost location that
// contains its Thing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "attr/internal/rwlock.h"
#include "has/attribute.h"
#include "has/thing.h"

namespace attr {

// A bit mask of has::Set values.
using SetMask = std::uint32_t;
constexpr SetMask Bit(has::Set s) { return SetMask{1} << static_cast<unsigned>(s); }
constexpr SetMask Bits(std::initializer_list<has::Set> sets) {
  SetMask m = 0;
  for (auto s : sets) m |= Bit(s);
  return m;
}

class Attribute : public virtual has::Attribute {
 public:
  // `sets` are the operation sets the concrete attribute offers; `null`
  // marks the kind's null object.
  explicit Attribute(SetMask sets, bool null = false)
      : sets(sets | (null ? nullBit : SetMask{0})) {}

  bool Found() const override { return !isNull(); }
  std::shared_ptr<has::Thing> Parent() const override;
  void SetParent(const std::shared_ptr<has::Thing>& parent) override;
  // Clears the parent; a null object is left alone. Concrete attributes
  // that hold more extend it and call it last.
  void Free() override;

  // Tests the mask, then asks the concrete attribute for the interface.
  void* Offer(has::Set set) noexcept final { return (sets & Bit(set)) ? OfferSet(set) : nullptr; }

 protected:
  // The interface of `set`, which this attribute offers:
  // `return static_cast<has::X*>(this);` for each set in its mask.
  virtual void* OfferSet(has::Set set) noexcept = 0;

 private:
  // Above every has::Set bit: marks the kind's null object. In the mask, the
  // common part (vtable pointer, mask, lock, parent) packs into 32 bytes.
  static constexpr SetMask nullBit = SetMask{1} << 31;
  static_assert(Bit(has::Set::Writing) < nullBit);
  bool isNull() const { return (sets & nullBit) != 0; }

  const SetMask sets;  // and nullBit for a null object
  mutable internal::RWLock mu;
  std::weak_ptr<has::Thing> parent GUARDED_BY(mu);
};

}  // namespace attr
