#include "attr/narrative.h"

#include "attr/find.h"
#include "attr/thing.h"

namespace attr {

Narrative::Narrative(bool null) : Attribute(Bit(has::Set::Narrative), null) {}

std::shared_ptr<Narrative> NewNarrative() { return std::make_shared<Narrative>(); }

std::shared_ptr<has::Narrative> null::Narrative() {
  static const auto n = std::make_shared<attr::Narrative>(true);
  return n;
}

std::shared_ptr<has::Attribute> Narrative::Copy() const {
  if (!Found()) return null::Narrative();
  return NewNarrative();
}

std::vector<std::string> Narrative::Dump() const {
  return {DumpFmt("{}", Ident(this, "*attr.Narrative"))};
}

has::Field Narrative::Marshal() const { return {"narrative", ""}; }

std::shared_ptr<has::Attribute> Narrative::Unmarshal(std::string_view) const {
  return NewNarrative();
}

void* Narrative::OfferSet(has::Set) noexcept { return static_cast<has::Narrative*>(this); }

}  // namespace attr
