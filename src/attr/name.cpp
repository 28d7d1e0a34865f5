#include "attr/name.h"

#include "attr/find.h"

namespace attr {

std::shared_ptr<Name> NewName(std::string_view name) { return std::make_shared<Name>(name); }

std::shared_ptr<has::Name> null::Name() {
  static const auto n = std::make_shared<attr::Name>("", true);
  return n;
}

std::shared_ptr<has::Attribute> Name::Null() { return null::Name(); }

void* Name::OfferSet(has::Set) noexcept { return static_cast<has::Name*>(this); }

}  // namespace attr
