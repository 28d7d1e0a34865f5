// Alias: the upper-case words a player may type to mean a Thing, plus the
// UID of the Thing that holds it, so scripts can name exactly one Thing.
//
// The words are kept apart from the UID and shared, unchanged, with every
// copy: copying an alias copies no words.
//
// Thread safety: the words and the UID change only in SetParent, which a
// Thing calls under its own write lock; otherwise they are only read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/naming.h"

namespace attr {

class Alias final : public Attribute, public has::Alias {
 public:
  // `words` upper-cased, duplicates dropped. `null` marks the null object,
  // which is also the registry prototype.
  explicit Alias(const std::vector<std::string>& words, bool null = false);
  // A copy of `source` without a parent (for Copy, through make_shared).
  struct copying {};
  Alias(const Alias& source, copying);
  Alias(const Alias&) = delete;
  Alias& operator=(const Alias&) = delete;

  std::vector<std::string> Aliases() const override;
  bool HasAlias(std::string_view word) const override;

  // Drops every "#UID-" entry, adds the UID of `parent` when it has one
  // (one the UID source wrote: every Thing's), then sets the parent.
  void SetParent(const std::shared_ptr<has::Thing>& parent) override;

  // Every alias, the UID entry too (SetParent replaces it).
  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T %d aliases: %s" with every alias quoted, joined by ", ".
  std::vector<std::string> Dump() const override;
  // The aliases but the parent's UID, KeywordList codec: "aliases" when more
  // than one remains, "alias" otherwise.
  has::Field Marshal() const override;
  // KeywordList of the value.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  using Words = std::vector<std::string>;

  std::shared_ptr<const Words> words;  // sorted, distinct, upper case; never null
  // The UID entry as its number plus one (internal/uid.h), 0 for none: a
  // number, not text, for every placed copy has one. Never in `words`.
  std::uint64_t uid = 0;
};

std::shared_ptr<Alias> NewAlias(const std::vector<std::string>& words);

}  // namespace attr
