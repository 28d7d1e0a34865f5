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

Alias::Alias(const std::vector<std::string>& words, bool null) : Attribute(Bit(has::Set::Alias), null) {
  aliases.reserve(words.size());
  for (const auto& w : words) insert(text::ToUpper(w));
}

std::shared_ptr<Alias> NewAlias(const std::vector<std::string>& words) {
  return std::make_shared<Alias>(words);
}

std::shared_ptr<has::Alias> null::Alias() {
  static const auto n = std::make_shared<attr::Alias>(std::vector<std::string>{}, true);
  return n;
}

void Alias::insert(std::string word) {
  auto it = std::ranges::lower_bound(aliases, word);
  if (it == aliases.end() || *it != word) aliases.insert(it, std::move(word));
}

std::vector<std::string> Alias::Aliases() const { return aliases; }

bool Alias::HasAlias(std::string_view word) const {
  return std::ranges::binary_search(aliases, word, std::less<>{});
}

void Alias::SetParent(const std::shared_ptr<has::Thing>& parent) {
  if (!Found()) return;
  std::erase_if(aliases, [](const std::string& a) { return a.starts_with(internal::uidPrefix); });
  if (parent) {
    if (auto uid = parent->UID(); !uid.empty()) insert(std::move(uid));
  }
  Attribute::SetParent(parent);
}

std::shared_ptr<has::Attribute> Alias::Copy() const {
  if (!Found()) return null::Alias();
  return NewAlias(aliases);
}

std::vector<std::string> Alias::Dump() const {
  std::string quoted;
  for (const auto& a : aliases) {
    if (!quoted.empty()) quoted += ", ";
    quoted += text::Quote(a);
  }
  return {DumpFmt("{} {} aliases: {}", Ident(this, "*attr.Alias"), aliases.size(), quoted)};
}

has::Field Alias::Marshal() const {
  const auto parent = Parent();
  const auto uid = parent ? parent->UID() : std::string();
  std::vector<std::string> words;
  words.reserve(aliases.size());
  for (const auto& a : aliases) {
    if (uid.empty() || a != uid) words.push_back(a);
  }
  std::string name = words.size() > 1 ? "aliases" : "alias";
  return {std::move(name), recordjar::encode::KeywordList(words)};
}

std::shared_ptr<has::Attribute> Alias::Unmarshal(std::string_view raw) const {
  return NewAlias(recordjar::decode::KeywordList(raw));
}

void* Alias::OfferSet(has::Set) noexcept { return static_cast<has::Alias*>(this); }

}  // namespace attr
