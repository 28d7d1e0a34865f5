// OnReset: the text shown when its Thing comes back after a reset. Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/timed.h"

namespace attr {

class OnReset final : public Attribute, public has::OnReset {
 public:
  explicit OnReset(std::string text);
  OnReset(const OnReset&) = delete;
  OnReset& operator=(const OnReset&) = delete;

  std::string ResetText() const override { return text; }

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T %q" with the text.
  std::vector<std::string> Dump() const override;
  // "onreset": the trimmed text.
  has::Field Marshal() const override;
  // A new OnReset from the trimmed text.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const std::string text;
};

std::shared_ptr<OnReset> NewOnReset(std::string_view text);

}  // namespace attr
