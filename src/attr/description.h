// Description: the longer text shown when a Thing is looked at. Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/shared_text.h"
#include "has/naming.h"

namespace attr {

class Description final : public Attribute, public has::Description {
 public:
  // `null` marks the null object, which is also the registry prototype.
  explicit Description(std::string description, bool null = false);
  // A Description sharing the text of another (its copy).
  explicit Description(const internal::SharedText& description);
  Description(const Description&) = delete;
  Description& operator=(const Description&) = delete;

  std::string GetDescription() const override;

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T: %q" with the description.
  std::vector<std::string> Dump() const override;
  // "description", Bytes codec (free text).
  has::Field Marshal() const override;
  // A new Description from the trimmed String value.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const internal::SharedText description;
};

std::shared_ptr<Description> NewDescription(std::string_view description);

}  // namespace attr
