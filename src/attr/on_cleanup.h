// OnCleanup: the text shown when its Thing is cleaned away. Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/timed.h"

namespace attr {

class OnCleanup final : public Attribute, public has::OnCleanup {
 public:
  explicit OnCleanup(std::string text);
  OnCleanup(const OnCleanup&) = delete;
  OnCleanup& operator=(const OnCleanup&) = delete;

  std::string CleanupText() const override { return text; }

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T %q" with the text.
  std::vector<std::string> Dump() const override;
  // "oncleanup": the trimmed text.
  has::Field Marshal() const override;
  // A new OnCleanup from the trimmed text.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const std::string text;
};

std::shared_ptr<OnCleanup> NewOnCleanup(std::string_view text);

}  // namespace attr
