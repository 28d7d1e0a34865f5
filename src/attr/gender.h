// Gender: It, Male or Female. Immutable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/naming.h"

namespace attr {

inline constexpr std::uint8_t It = 0;
inline constexpr std::uint8_t Male = 1;
inline constexpr std::uint8_t Female = 2;

class Gender final : public Attribute, public has::Gender {
 public:
  // `null` marks the null object, which is also the registry prototype.
  explicit Gender(std::uint8_t gender, bool null = false);
  Gender(const Gender&) = delete;
  Gender& operator=(const Gender&) = delete;

  // "It", "Male" or "Female".
  std::string GetGender() const override;

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T: %q" with the gender's name.
  std::vector<std::string> Dump() const override;
  // "gender": "IT", "MALE" or "FEMALE" (Keyword codec).
  has::Field Marshal() const override;
  // The trimmed String value through the gender index.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const std::uint8_t gender;
};

// `gender` looked up exactly (case-sensitive) among "It", "MALE", "Male",
// "male", "M", "m", "FEMALE", "Female", "female", "F", "f"; It otherwise.
std::shared_ptr<Gender> NewGender(std::string_view gender);

}  // namespace attr
