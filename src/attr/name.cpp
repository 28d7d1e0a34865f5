#include "attr/name.h"

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

Name::Name(std::string name, bool null) : Attribute(Bit(has::Set::Name), null), name(name) {}

Name::Name(const internal::SharedText& name) : Attribute(Bit(has::Set::Name)), name(name) {}

std::shared_ptr<Name> NewName(std::string_view name) {
  return std::make_shared<Name>(internal::SharedText(name));
}

std::shared_ptr<has::Name> null::Name() {
  static const auto n = std::make_shared<attr::Name>("", true);
  return n;
}

std::string Name::GetName(std::string_view preset) const {
  return std::string(name.Get().empty() ? preset : name.Get());
}

std::shared_ptr<has::Attribute> Name::Copy() const {
  if (!Found()) return null::Name();
  return std::make_shared<Name>(name);
}

std::vector<std::string> Name::Dump() const {
  return {DumpFmt("{}: {}", Ident(this, "*attr.Name"), text::Quote(name.Get()))};
}

has::Field Name::Marshal() const { return {"name", recordjar::encode::String(name.Get())}; }

std::shared_ptr<has::Attribute> Name::Unmarshal(std::string_view raw) const {
  return NewName(recordjar::decode::String(raw));
}

void* Name::OfferSet(has::Set) noexcept { return static_cast<has::Name*>(this); }

}  // namespace attr
