// Writing: text written on a Thing, shown by reading it. A writing also
// counts as a description ("It has something written on it."). Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "attr/text_attribute.h"
#include "has/naming.h"

namespace attr {

class Writing final : public TextAttribute<Writing>, public has::Writing, public has::Description {
 public:
  // Dumped "%p %[1]T %q"; the field "writing", String codec.
  static constexpr TextKind kind{Bits({has::Set::Writing, has::Set::Description}), "*attr.Writing",
                                 " ", "writing", false};
  static std::shared_ptr<has::Attribute> Null();
  using TextAttribute::TextAttribute;

  std::string GetWriting() const override { return std::string(Text()); }
  // Always "It has something written on it."
  std::string GetDescription() const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;
};

std::shared_ptr<Writing> NewWriting(std::string_view writing);

}  // namespace attr
