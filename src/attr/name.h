// Name: what a Thing is called in sentences ("a small knife"). Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/shared_text.h"
#include "has/naming.h"

namespace attr {

class Name final : public Attribute, public has::Name {
 public:
  // `null` marks the null object, which is also the registry prototype.
  explicit Name(std::string name, bool null = false);
  // A Name sharing the text of another (its copy).
  explicit Name(const internal::SharedText& name);
  Name(const Name&) = delete;
  Name& operator=(const Name&) = delete;

  // The name; `preset` when it is empty.
  std::string GetName(std::string_view preset) const override;

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T: %q" with the name.
  std::vector<std::string> Dump() const override;
  // "name", String codec.
  has::Field Marshal() const override;
  // A new Name from the trimmed String value.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const internal::SharedText name;
};

std::shared_ptr<Name> NewName(std::string_view name);

}  // namespace attr
