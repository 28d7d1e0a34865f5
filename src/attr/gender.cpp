#include "attr/gender.h"

#include <array>

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {
namespace {

constexpr std::array<std::string_view, 3> genderName = {"It", "Male", "Female"};

struct GenderEntry {
  std::string_view text;
  std::uint8_t gender;
};

constexpr std::array<GenderEntry, 11> genderIndex = {{
    {"It", It},
    {"MALE", Male},
    {"Male", Male},
    {"male", Male},
    {"M", Male},
    {"m", Male},
    {"FEMALE", Female},
    {"Female", Female},
    {"female", Female},
    {"F", Female},
    {"f", Female},
}};

std::uint8_t genderOf(std::string_view text) {
  for (const auto& e : genderIndex) {
    if (e.text == text) return e.gender;
  }
  return It;
}

}  // namespace

Gender::Gender(std::uint8_t gender, bool null)
    : Attribute(Bit(has::Set::Gender), null), gender(gender < genderName.size() ? gender : It) {}

std::shared_ptr<Gender> NewGender(std::string_view gender) {
  return std::make_shared<Gender>(genderOf(gender));
}

std::shared_ptr<has::Gender> null::Gender() {
  static const auto n = std::make_shared<attr::Gender>(It, true);
  return n;
}

std::string Gender::GetGender() const { return std::string(genderName[gender]); }

std::shared_ptr<has::Attribute> Gender::Copy() const {
  if (!Found()) return null::Gender();
  return NewGender(genderName[gender]);
}

std::vector<std::string> Gender::Dump() const {
  return {DumpFmt("{}: {}", Ident(this, "*attr.Gender"), text::Quote(genderName[gender]))};
}

has::Field Gender::Marshal() const {
  return {"gender", recordjar::encode::Keyword(genderName[gender])};
}

std::shared_ptr<has::Attribute> Gender::Unmarshal(std::string_view raw) const {
  return NewGender(recordjar::decode::String(raw));
}

void* Gender::OfferSet(has::Set) noexcept { return static_cast<has::Gender*>(this); }

}  // namespace attr
