// OnReset: the text shown when its Thing comes back after a reset. Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "attr/text_attribute.h"
#include "has/timed.h"

namespace attr {

class OnReset final : public TextAttribute<OnReset>, public has::OnReset {
 public:
  // Dumped "%p %[1]T %q"; the field "onreset", String codec.
  static constexpr TextKind kind{Bit(has::Set::OnReset), "*attr.OnReset", " ", "onreset", false};
  static std::shared_ptr<has::Attribute> Null();
  using TextAttribute::TextAttribute;

  std::string ResetText() const override { return std::string(Text()); }

 protected:
  void* OfferSet(has::Set set) noexcept override;
};

std::shared_ptr<OnReset> NewOnReset(std::string_view text);

}  // namespace attr
