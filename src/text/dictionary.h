// A set of upper-cased words guarded by its own reader/writer lock; used for
// ignored record fields and command stop words. Matching is case-insensitive.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

#include "locks/mutex.h"

namespace text {

class Dictionary {
 public:
  Dictionary() = default;
  Dictionary(std::initializer_list<std::string_view> words);
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  void Add(std::initializer_list<std::string_view> words);
  void Add(std::string_view word);
  bool Contains(std::string_view word) const;

 private:
  // Looks words up by view, so a word upper-cased on the stack needs no string.
  struct hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  mutable locks::SharedMutex mu;
  std::unordered_set<std::string, hash, std::equal_to<>> words GUARDED_BY(mu);  // upper case
};

}  // namespace text
