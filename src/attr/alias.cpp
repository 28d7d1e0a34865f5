#include "attr/alias.h"

#include <algorithm>
#include <functional>

#include "attr/find.h"
#include "attr/internal/uid.h"
#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"
#include "text/unicode.h"

namespace attr {

namespace {

bool isUID(const std::string& word) { return word.starts_with(internal::uidPrefix); }

}  // namespace

Alias::Alias(const std::vector<std::string>& list, bool null)
    : Attribute(Bit(has::Set::Alias), null) {
  static const auto none = std::make_shared<const Words>();
  if (list.empty()) {
    words = none;
    return;
  }
  Words upper;
  upper.reserve(list.size());
  for (const auto& w : list) upper.push_back(text::ToUpper(w));
  std::sort(upper.begin(), upper.end());
  upper.erase(std::unique(upper.begin(), upper.end()), upper.end());
  words = std::make_shared<const Words>(std::move(upper));
}

std::shared_ptr<Alias> NewAlias(const std::vector<std::string>& words) {
  return std::make_shared<Alias>(words);
}

std::shared_ptr<has::Alias> null::Alias() {
  static const auto n = std::make_shared<attr::Alias>(std::vector<std::string>{}, true);
  return n;
}

std::vector<std::string> Alias::Aliases() const {
  std::vector<std::string> all;
  all.reserve(words->size() + 1);
  all.assign(words->begin(), words->end());
  if (uid != 0) {
    const internal::UIDText text(uid - 1);
    all.emplace(std::lower_bound(all.begin(), all.end(), text.Get()), text.Get());
  }
  return all;
}

bool Alias::HasAlias(std::string_view word) const {
  // The prefix test first: most words are no UID, and need no UID text.
  if (uid != 0 && word.starts_with(internal::uidPrefix) &&
      word == internal::UIDText(uid - 1).Get()) {
    return true;
  }
  return std::binary_search(words->begin(), words->end(), word, std::less<>{});
}

void Alias::SetParent(const std::shared_ptr<has::Thing>& parent) {
  if (!Found()) return;
  // Every UID entry goes, a UID typed among the words too.
  if (std::any_of(words->begin(), words->end(), isUID)) {
    Words kept;
    std::remove_copy_if(words->begin(), words->end(), std::back_inserter(kept), isUID);
    words = std::make_shared<const Words>(std::move(kept));
  }
  const auto number = parent ? internal::ParseUID(parent->UID()) : std::nullopt;
  uid = number ? *number + 1 : 0;
  Attribute::SetParent(parent);
}

Alias::Alias(const Alias& source, copying)
    : Attribute(Bit(has::Set::Alias)), words(source.words), uid(source.uid) {}

std::shared_ptr<has::Attribute> Alias::Copy() const {
  if (!Found()) return null::Alias();
  return std::make_shared<Alias>(*this, copying{});
}

std::vector<std::string> Alias::Dump() const {
  const auto aliases = Aliases();
  std::string quoted;
  for (const auto& a : aliases) {
    if (!quoted.empty()) quoted += ", ";
    quoted += text::Quote(a);
  }
  return {DumpFmt("{} {} aliases: {}", Ident(this, "*attr.Alias"), aliases.size(), quoted)};
}

has::Field Alias::Marshal() const {
  const auto parent = Parent();
  const auto parentUID = parent ? parent->UID() : std::string();
  std::vector<std::string> kept;
  for (auto& a : Aliases()) {
    if (parentUID.empty() || a != parentUID) kept.push_back(std::move(a));
  }
  std::string name = kept.size() > 1 ? "aliases" : "alias";
  return {std::move(name), recordjar::encode::KeywordList(kept)};
}

std::shared_ptr<has::Attribute> Alias::Unmarshal(std::string_view raw) const {
  return NewAlias(recordjar::decode::KeywordList(raw));
}

void* Alias::OfferSet(has::Set) noexcept { return static_cast<has::Alias*>(this); }

}  // namespace attr
