#include "attr/on_reset.h"

#include <utility>

#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

OnReset::OnReset(std::string text) : Attribute(Bit(has::Set::OnReset)), text(std::move(text)) {}

std::shared_ptr<OnReset> NewOnReset(std::string_view text) {
  return std::make_shared<OnReset>(std::string(text));
}

std::shared_ptr<has::Attribute> OnReset::Copy() const { return NewOnReset(text); }

std::vector<std::string> OnReset::Dump() const {
  return {DumpFmt("{} {}", Ident(this, "*attr.OnReset"), text::Quote(text))};
}

has::Field OnReset::Marshal() const { return {"onreset", recordjar::encode::String(text)}; }

std::shared_ptr<has::Attribute> OnReset::Unmarshal(std::string_view raw) const {
  return NewOnReset(recordjar::decode::String(raw));
}

void* OnReset::OfferSet(has::Set) noexcept { return static_cast<has::OnReset*>(this); }

}  // namespace attr
