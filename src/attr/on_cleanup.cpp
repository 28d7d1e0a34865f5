#include "attr/on_cleanup.h"

#include "attr/find.h"

namespace attr {

std::shared_ptr<OnCleanup> NewOnCleanup(std::string_view text) {
  return std::make_shared<OnCleanup>(text);
}

std::shared_ptr<has::Attribute> OnCleanup::Null() { return null::OnCleanup(); }

void* OnCleanup::OfferSet(has::Set) noexcept { return static_cast<has::OnCleanup*>(this); }

}  // namespace attr
