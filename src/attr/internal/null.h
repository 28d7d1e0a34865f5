// The common part of the shared null objects: Found() false, no parent, not
// stored, nothing to dump, and Copy gives the same shared object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"

namespace attr::internal {

template <typename I, has::Set S>
class Null : public Attribute, public I, public std::enable_shared_from_this<Null<I, S>> {
 public:
  Null() : Attribute(Bit(S), true) {}
  Null(const Null&) = delete;
  Null& operator=(const Null&) = delete;

  std::shared_ptr<has::Attribute> Copy() const override {
    return std::const_pointer_cast<Null>(this->shared_from_this());
  }
  std::vector<std::string> Dump() const override { return {}; }
  has::Field Marshal() const override { return {}; }
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view) const override { return nullptr; }

 protected:
  void* OfferSet(has::Set) noexcept override { return static_cast<I*>(this); }
};

// The one shared instance of `N`.
template <typename N>
std::shared_ptr<N> SharedNull() {
  static const auto n = std::make_shared<N>();
  return n;
}

}  // namespace attr::internal
