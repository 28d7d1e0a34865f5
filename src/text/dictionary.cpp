#include "text/dictionary.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "text/unicode.h"

namespace text {

Dictionary::Dictionary(std::initializer_list<std::string_view> words) { Add(words); }

void Dictionary::Add(std::initializer_list<std::string_view> words) {
  locks::MutexLock lock(mu);
  for (std::string_view w : words) this->words.insert(ToUpper(w));
}

void Dictionary::Add(std::string_view word) {
  std::string upper = ToUpper(word);
  locks::MutexLock lock(mu);
  words.insert(std::move(upper));
}

bool Dictionary::Contains(std::string_view word) const {
  // A short ASCII word (every field name and stop word in practice) is
  // upper-cased on the stack; any other goes through Unicode case mapping.
  std::array<char, 32> upper;
  if (word.size() <= upper.size() && std::none_of(word.begin(), word.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
      })) {
    std::transform(word.begin(), word.end(), upper.begin(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    locks::ReaderLock lock(mu);
    return words.contains(std::string_view(upper.data(), word.size()));
  }
  const std::string mapped = ToUpper(word);
  locks::ReaderLock lock(mu);
  return words.contains(mapped);
}

}  // namespace text
