// A set of upper-cased words guarded by its own reader/writer lock; used for
// ignored record fields and command stop words. Matching is case-insensitive.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_set>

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

  void Lock() { mu.lock(); }
  void Unlock() { mu.unlock(); }
  void RLock() const { mu.lock_shared(); }
  void RUnlock() const { mu.unlock_shared(); }

 private:
  // Looks words up by view, so a word upper-cased on the stack needs no string.
  struct hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  mutable std::shared_mutex mu;
  std::unordered_set<std::string, hash, std::equal_to<>> words;  // GUARDED_BY(mu), upper case
};

}  // namespace text
