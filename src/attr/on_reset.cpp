#include "attr/on_reset.h"

#include "attr/find.h"

namespace attr {

std::shared_ptr<OnReset> NewOnReset(std::string_view text) {
  return std::make_shared<OnReset>(text);
}

std::shared_ptr<has::Attribute> OnReset::Null() { return null::OnReset(); }

void* OnReset::OfferSet(has::Set) noexcept { return static_cast<has::OnReset*>(this); }

}  // namespace attr
