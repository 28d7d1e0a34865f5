#include "attr/writing.h"

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

Writing::Writing(std::string writing, bool null)
    : Attribute(Bits({has::Set::Writing, has::Set::Description}), null),
      writing(std::move(writing)) {}

std::shared_ptr<Writing> NewWriting(std::string_view writing) {
  return std::make_shared<Writing>(std::string(writing));
}

std::shared_ptr<has::Writing> null::Writing() {
  static const auto n = std::make_shared<attr::Writing>("", true);
  return n;
}

std::string Writing::GetWriting() const { return writing; }

std::string Writing::GetDescription() const { return "It has something written on it."; }

std::shared_ptr<has::Attribute> Writing::Copy() const {
  if (!Found()) return null::Writing();
  return NewWriting(writing);
}

std::vector<std::string> Writing::Dump() const {
  return {DumpFmt("{} {}", Ident(this, "*attr.Writing"), text::Quote(writing))};
}

has::Field Writing::Marshal() const { return {"writing", recordjar::encode::String(writing)}; }

std::shared_ptr<has::Attribute> Writing::Unmarshal(std::string_view raw) const {
  return NewWriting(recordjar::decode::String(raw));
}

void* Writing::OfferSet(has::Set set) noexcept {
  if (set == has::Set::Writing) return static_cast<has::Writing*>(this);
  return static_cast<has::Description*>(this);
}

}  // namespace attr
