#include "attr/writing.h"

#include "attr/find.h"

namespace attr {

std::shared_ptr<Writing> NewWriting(std::string_view writing) {
  return std::make_shared<Writing>(writing);
}

std::shared_ptr<has::Writing> null::Writing() {
  static const auto n = std::make_shared<attr::Writing>("", true);
  return n;
}

std::shared_ptr<has::Attribute> Writing::Null() { return null::Writing(); }

std::string Writing::GetDescription() const { return "It has something written on it."; }

void* Writing::OfferSet(has::Set set) noexcept {
  if (set == has::Set::Writing) return static_cast<has::Writing*>(this);
  return static_cast<has::Description*>(this);
}

}  // namespace attr
