#include "attr/on_cleanup.h"

#include <utility>

#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

OnCleanup::OnCleanup(std::string text)
    : Attribute(Bit(has::Set::OnCleanup)), text(std::move(text)) {}

std::shared_ptr<OnCleanup> NewOnCleanup(std::string_view text) {
  return std::make_shared<OnCleanup>(std::string(text));
}

std::shared_ptr<has::Attribute> OnCleanup::Copy() const { return NewOnCleanup(text); }

std::vector<std::string> OnCleanup::Dump() const {
  return {DumpFmt("{} {}", Ident(this, "*attr.OnCleanup"), text::Quote(text))};
}

has::Field OnCleanup::Marshal() const { return {"oncleanup", recordjar::encode::String(text)}; }

std::shared_ptr<has::Attribute> OnCleanup::Unmarshal(std::string_view raw) const {
  return NewOnCleanup(recordjar::decode::String(raw));
}

void* OnCleanup::OfferSet(has::Set) noexcept { return static_cast<has::OnCleanup*>(this); }

}  // namespace attr
