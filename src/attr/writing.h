// Writing: text written on a Thing, shown by reading it. A writing also
// counts as a description ("It has something written on it."). Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/naming.h"

namespace attr {

class Writing final : public Attribute, public has::Writing, public has::Description {
 public:
  // `null` marks the null object, which is also the registry prototype.
  explicit Writing(std::string writing, bool null = false);
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;

  std::string GetWriting() const override;
  // Always "It has something written on it."
  std::string GetDescription() const override;

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T %q" with the writing.
  std::vector<std::string> Dump() const override;
  // "writing", String codec.
  has::Field Marshal() const override;
  // A new Writing from the trimmed String value.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const std::string writing;
};

std::shared_ptr<Writing> NewWriting(std::string_view writing);

}  // namespace attr
