// Name: what a Thing is called in sentences ("a small knife"). Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "attr/text_attribute.h"
#include "has/naming.h"

namespace attr {

class Name final : public TextAttribute<Name>, public has::Name {
 public:
  // Dumped "%p %[1]T: %q"; the field "name", String codec.
  static constexpr TextKind kind{Bit(has::Set::Name), "*attr.Name", ": ", "name", false};
  static std::shared_ptr<has::Attribute> Null();
  using TextAttribute::TextAttribute;

  // The name; `preset` when it is empty.
  std::string GetName(std::string_view preset) const override {
    return std::string(NameView(preset));
  }
  std::string_view NameView(std::string_view preset) const override {
    return Text().empty() ? preset : Text();
  }

 protected:
  void* OfferSet(has::Set set) noexcept override;
};

std::shared_ptr<Name> NewName(std::string_view name);

}  // namespace attr
