#include "attr/description.h"

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

Description::Description(std::string description, bool null)
    : Attribute(Bit(has::Set::Description), null), description(description) {}

Description::Description(const internal::SharedText& description)
    : Attribute(Bit(has::Set::Description)), description(description) {}

std::shared_ptr<Description> NewDescription(std::string_view description) {
  return std::make_shared<Description>(internal::SharedText(description));
}

std::shared_ptr<has::Description> null::Description() {
  static const auto n = std::make_shared<attr::Description>("", true);
  return n;
}

std::string Description::GetDescription() const { return std::string(description.Get()); }

std::shared_ptr<has::Attribute> Description::Copy() const {
  if (!Found()) return null::Description();
  return std::make_shared<Description>(description);
}

std::vector<std::string> Description::Dump() const {
  return {DumpFmt("{}: {}", Ident(this, "*attr.Description"), text::Quote(description.Get()))};
}

has::Field Description::Marshal() const {
  return {"description", recordjar::encode::Bytes(description.Get())};
}

std::shared_ptr<has::Attribute> Description::Unmarshal(std::string_view raw) const {
  return NewDescription(recordjar::decode::String(raw));
}

void* Description::OfferSet(has::Set) noexcept { return static_cast<has::Description*>(this); }

}  // namespace attr
