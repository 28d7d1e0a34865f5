#include "attr/adjectives.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "attr/find.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"
#include "text/unicode.h"

namespace attr {

Adjectives::Adjectives(const std::vector<std::string>& list, bool null)
    : Attribute(Bit(has::Set::Adjectives), null) {
  std::vector<std::string> upper;
  upper.reserve(list.size());
  for (const auto& w : list) upper.push_back(text::ToUpper(w));
  std::sort(upper.begin(), upper.end());
  upper.erase(std::unique(upper.begin(), upper.end()), upper.end());
  words = std::make_shared<const std::vector<std::string>>(std::move(upper));
}

std::shared_ptr<Adjectives> NewAdjectives(const std::vector<std::string>& words) {
  return std::make_shared<Adjectives>(words);
}

std::shared_ptr<has::Adjectives> null::Adjectives() {
  static const auto n = std::make_shared<attr::Adjectives>(std::vector<std::string>{}, true);
  return n;
}

bool Adjectives::HasAdjective(std::string_view word) const {
  return std::binary_search(words->begin(), words->end(), word, std::less<>{});
}

std::shared_ptr<has::Attribute> Adjectives::Copy() const {
  if (!Found()) return null::Adjectives();
  auto copy = std::make_shared<Adjectives>(std::vector<std::string>{});
  copy->words = words;
  return copy;
}

std::vector<std::string> Adjectives::Dump() const {
  std::string quoted;
  for (const auto& a : *words) {
    if (!quoted.empty()) quoted += ", ";
    quoted += text::Quote(a);
  }
  return {DumpFmt("{} {} adjectives: {}", Ident(this, "*attr.Adjectives"), words->size(), quoted)};
}

has::Field Adjectives::Marshal() const {
  return {words->size() > 1 ? "adjectives" : "adjective", recordjar::encode::KeywordList(*words)};
}

std::shared_ptr<has::Attribute> Adjectives::Unmarshal(std::string_view raw) const {
  return NewAdjectives(recordjar::decode::KeywordList(raw));
}

void* Adjectives::OfferSet(has::Set) noexcept { return static_cast<has::Adjectives*>(this); }

namespace {

// The words of `thing`'s name, upper case, as a player would type them.
std::vector<std::string> nameWords(const std::shared_ptr<has::Thing>& thing) {
  const auto name = text::ToUpper(FindName(thing)->GetName(""));
  std::vector<std::string> words;
  for (std::size_t at = 0; at < name.size();) {
    const auto end = std::min(name.find(' ', at), name.size());
    if (end > at) words.push_back(name.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

Naming Answers(const std::shared_ptr<has::Thing>& thing, std::span<const std::string> words) {
  if (words.empty()) return Naming::None;
  const auto alias = FindAlias(thing);
  const auto adjectives = FindAdjectives(thing);
  std::optional<std::vector<std::string>> named;  // read only when a word needs it
  const auto inName = [&](const std::string& w) {
    if (!config::Naming.NameWords) return false;
    if (!named) named = nameWords(thing);
    return std::find(named->begin(), named->end(), w) != named->end();
  };
  bool anyAlias = false, allAdjectives = true, all = true;
  for (const auto& w : words) {
    const bool isAlias = alias->HasAlias(w);
    const bool isAdjective = adjectives->HasAdjective(w) || (!isAlias && inName(w));
    anyAlias |= isAlias;
    allAdjectives &= isAdjective;
    all &= isAlias || isAdjective;
  }
  if (all && anyAlias) return Naming::All;
  if (alias->HasAlias(words.front())) return Naming::First;
  if (allAdjectives) return Naming::Adjectives;
  return Naming::None;
}

}  // namespace attr
