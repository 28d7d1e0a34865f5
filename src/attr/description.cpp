#include "attr/description.h"

#include "attr/find.h"

namespace attr {

std::shared_ptr<Description> NewDescription(std::string_view description) {
  return std::make_shared<Description>(description);
}

std::shared_ptr<has::Description> null::Description() {
  static const auto n = std::make_shared<attr::Description>("", true);
  return n;
}

std::shared_ptr<has::Attribute> Description::Null() { return null::Description(); }

void* Description::OfferSet(has::Set) noexcept { return static_cast<has::Description*>(this); }

}  // namespace attr
