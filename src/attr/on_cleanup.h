// OnCleanup: the text shown when its Thing is cleaned away. Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "attr/text_attribute.h"
#include "has/timed.h"

namespace attr {

class OnCleanup final : public TextAttribute<OnCleanup>, public has::OnCleanup {
 public:
  // Dumped "%p %[1]T %q"; the field "oncleanup", String codec.
  static constexpr TextKind kind{Bit(has::Set::OnCleanup), "*attr.OnCleanup", " ", "oncleanup",
                                 false};
  static std::shared_ptr<has::Attribute> Null();
  using TextAttribute::TextAttribute;

  std::string CleanupText() const override { return std::string(Text()); }

 protected:
  void* OfferSet(has::Set set) noexcept override;
};

std::shared_ptr<OnCleanup> NewOnCleanup(std::string_view text);

}  // namespace attr
