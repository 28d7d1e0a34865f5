// Narrative: a marker that makes a Thing a fixed part of the scenery.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/naming.h"

namespace attr {

class Narrative final : public Attribute, public has::Narrative {
 public:
  // `null` marks the null object, which is also the registry prototype.
  explicit Narrative(bool null = false);
  Narrative(const Narrative&) = delete;
  Narrative& operator=(const Narrative&) = delete;

  void ImplementsNarrative() const override {}

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T".
  std::vector<std::string> Dump() const override;
  // "narrative" with an empty value.
  has::Field Marshal() const override;
  // Ignores `raw`: a new Narrative.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;
};

std::shared_ptr<Narrative> NewNarrative();

}  // namespace attr
