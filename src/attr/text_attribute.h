// TextAttribute: the common part of the attributes that hold one immutable
// text (Name, Description, Writing, OnCleanup, OnReset). The text is shared
// with the attribute's copies, dumped quoted, marshalled as one field and
// unmarshalled from a trimmed String value.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/shared_text.h"
#include "recordjar/decode.h"

namespace attr {

// What tells one text attribute from another.
struct TextKind {
  SetMask sets;                // the sets it offers
  std::string_view type;       // its type in dumps: "*attr.Name"
  std::string_view separator;  // in dumps, between the type and the quoted text
  std::string_view field;      // its field in records: "name"
  bool bytes;                  // marshalled with the Bytes codec (free text), else String
};

namespace internal {
// "%p %[1]T", the separator and %q with `text`: the dump of the attribute at `address`.
std::vector<std::string> DumpText(const void* address, const TextKind& kind, std::string_view text);
// The kind's field with `text` in the kind's codec.
has::Field MarshalText(const TextKind& kind, std::string_view text);
}  // namespace internal

// `Self` derives from TextAttribute<Self> and inherits its constructors; it
// names its `static constexpr TextKind kind`, gives its kind's null object
// from `static std::shared_ptr<has::Attribute> Null()`, and offers its sets
// (OfferSet) and their operations over Text().
template <class Self>
class TextAttribute : public Attribute {
 public:
  // `null` marks the kind's null object.
  explicit TextAttribute(std::string_view text, bool null = false)
      : Attribute(Self::kind.sets, null), text(text) {}
  // One sharing the text of another (its copy).
  explicit TextAttribute(const internal::SharedText& text)
      : Attribute(Self::kind.sets), text(text) {}
  TextAttribute(const TextAttribute&) = delete;
  TextAttribute& operator=(const TextAttribute&) = delete;

  // One sharing this text; the copy of the null object is the null object.
  std::shared_ptr<has::Attribute> Copy() const final {
    if (!Found()) return Self::Null();
    return std::make_shared<Self>(text);
  }
  std::vector<std::string> Dump() const final {
    return internal::DumpText(static_cast<const Self*>(this), Self::kind, Text());
  }
  has::Field Marshal() const final { return internal::MarshalText(Self::kind, Text()); }
  // A new attribute of the kind from the trimmed String value.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const final {
    return std::make_shared<Self>(std::string_view(recordjar::decode::String(raw)));
  }

 protected:
  std::string_view Text() const { return text.Get(); }

 private:
  const internal::SharedText text;
};

}  // namespace attr
