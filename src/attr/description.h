// Description: the longer text shown when a Thing is looked at. Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "attr/text_attribute.h"
#include "has/naming.h"

namespace attr {

class Description final : public TextAttribute<Description>, public has::Description {
 public:
  // Dumped "%p %[1]T: %q"; the field "description", Bytes codec (free text).
  static constexpr TextKind kind{Bit(has::Set::Description), "*attr.Description", ": ",
                                 "description", true};
  static std::shared_ptr<has::Attribute> Null();
  using TextAttribute::TextAttribute;

  std::string GetDescription() const override { return std::string(Text()); }

 protected:
  void* OfferSet(has::Set set) noexcept override;
};

std::shared_ptr<Description> NewDescription(std::string_view description);

}  // namespace attr
