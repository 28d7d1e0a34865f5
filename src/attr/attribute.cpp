#include "attr/attribute.h"

#include "locks/mutex.h"

namespace attr {

std::shared_ptr<has::Thing> Attribute::Parent() const {
  locks::ReaderLock lock(mu);
  return parent.lock();
}

void Attribute::SetParent(const std::shared_ptr<has::Thing>& p) {
  if (isNull()) return;  // the shared null object belongs to no Thing
  locks::MutexLock lock(mu);
  parent = p;
}

void Attribute::Free() {
  if (isNull()) return;
  locks::MutexLock lock(mu);
  parent.reset();
}

}  // namespace attr
