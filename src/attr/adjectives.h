// Adjectives: upper-case words that describe a Thing, so a player can tell
// it from others by the words of its name ("POCKET COMPASS"). Alone they
// name it only when nothing answers to them as an alias. Immutable.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/naming.h"

namespace attr {

class Adjectives final : public Attribute, public has::Adjectives {
 public:
  // `words` upper-cased, sorted, duplicates dropped. `null` marks the null
  // object, which is also the registry prototype.
  explicit Adjectives(const std::vector<std::string>& words, bool null = false);
  Adjectives(const Adjectives&) = delete;
  Adjectives& operator=(const Adjectives&) = delete;

  std::vector<std::string> GetAdjectives() const override { return *words; }
  bool HasAdjective(std::string_view word) const override;

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T %d adjectives: %s" with every adjective quoted, joined by ", ".
  std::vector<std::string> Dump() const override;
  // "adjectives" (or "adjective" for at most one), KeywordList codec.
  has::Field Marshal() const override;
  // KeywordList of the value.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  std::shared_ptr<const std::vector<std::string>> words;  // shared by copies; never null
};

std::shared_ptr<Adjectives> NewAdjectives(const std::vector<std::string>& words);

// How a Thing answers to a name of upper-case words, best first: every word
// is an alias or an adjective and one at least an alias; the first word is
// an alias; every word is an adjective; not at all. With Naming.NameWords
// the words of its name count as adjectives too, so that it answers to the
// name it is shown with ("HERRING GULL" for a herring gull alias GULL).
enum class Naming { All, First, Adjectives, None };
Naming Answers(const std::shared_ptr<has::Thing>& thing, std::span<const std::string> words);

}  // namespace attr
