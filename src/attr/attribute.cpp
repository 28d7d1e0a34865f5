#include "attr/attribute.h"

#include <mutex>
#include <shared_mutex>

namespace attr {

std::shared_ptr<has::Thing> Attribute::Parent() const {
  std::shared_lock lock(mu);
  return parent.lock();
}

void Attribute::SetParent(const std::shared_ptr<has::Thing>& p) {
  if (isNull()) return;  // the shared null object belongs to no Thing
  std::unique_lock lock(mu);
  parent = p;
}

void Attribute::Free() {
  if (isNull()) return;
  std::unique_lock lock(mu);
  parent.reset();
}

}  // namespace attr
