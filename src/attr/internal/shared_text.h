// Immutable text that an attribute shares with its copies, so that copying
// an attribute (every placed copy of a template) costs no string of its own.
// The bytes live in one allocation with their reference count.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace attr::internal {

class SharedText {
 public:
  explicit SharedText(std::string_view text)
      : bytes(std::make_shared_for_overwrite<char[]>(text.size())), size(text.size()) {
    text.copy(bytes.get(), size);
  }

  std::string_view Get() const { return {bytes.get(), size}; }

 private:
  std::shared_ptr<char[]> bytes;  // never null; written only by the constructor
  std::size_t size;
};

}  // namespace attr::internal
