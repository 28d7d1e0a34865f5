#include "text/dictionary.h"

#include <mutex>
#include <string>
#include <utility>

#include "text/unicode.h"

namespace text {

Dictionary::Dictionary(std::initializer_list<std::string_view> words) { Add(words); }

void Dictionary::Add(std::initializer_list<std::string_view> words) {
  std::unique_lock lock(mu);
  for (std::string_view w : words) this->words.insert(ToUpper(w));
}

void Dictionary::Add(std::string_view word) {
  std::string upper = ToUpper(word);
  std::unique_lock lock(mu);
  words.insert(std::move(upper));
}

bool Dictionary::Contains(std::string_view word) const {
  const std::string upper = ToUpper(word);
  std::shared_lock lock(mu);
  return words.contains(upper);
}

}  // namespace text
