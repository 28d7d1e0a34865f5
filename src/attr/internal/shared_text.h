// Immutable text that an attribute shares with its copies, so that copying
// an attribute (every placed copy of a template) costs no string of its own.
// The bytes live in one allocation with their length and reference count,
// and a SharedText is one pointer to it.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <string_view>

namespace attr::internal {

class SharedText {
 public:
  explicit SharedText(std::string_view text)
      : block(static_cast<Block*>(::operator new(sizeof(Block) + text.size()))) {
    new (block) Block{{1}, text.size()};
    text.copy(block->bytes(), text.size());
  }
  SharedText(const SharedText& other) noexcept : block(other.block) {
    block->refs.fetch_add(1, std::memory_order_relaxed);
  }
  SharedText& operator=(const SharedText&) = delete;
  ~SharedText() {
    if (block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      block->~Block();
      ::operator delete(block);
    }
  }

  std::string_view Get() const { return {block->bytes(), block->size}; }

 private:
  struct Block {
    std::atomic<std::size_t> refs;
    std::size_t size;
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
  };
  Block* const block;  // never null; its bytes are written only by the constructor
};

}  // namespace attr::internal
