#include "message/shared_text.h"

#include <deque>
#include <mutex>

#include "locks/mutex.h"
#include "text/plain.h"
#include "text/text.h"

namespace message {
namespace {

class sharedText final : public has::SharedText {
 public:
  explicit sharedText(std::string text) : text(std::move(text)) {}

  std::string_view Text() const override { return text; }

  // The first fold asked for is kept where every later reader finds it
  // without taking a lock or writing to memory the others read; other
  // suffixes and widths, which are rare, go through the mutex.
  const std::string& Folded(std::string_view suffix, int width) const override {
    std::call_once(once, [&] { first = make(suffix, width); });
    if (first.width == width && first.suffix == suffix) return first.out;
    locks::MutexLock lock(mu);
    for (const auto& f : others) {
      if (f.width == width && f.suffix == suffix) return f.out;
    }
    return others.emplace_back(make(suffix, width)).out;
  }

  std::shared_ptr<const has::SharedText> WithoutColours() const override {
    std::call_once(plainOnce, [&] { plain = NewSharedText(text::StripColours(text)); });
    return plain;
  }

  std::shared_ptr<const has::SharedText> Plain() const override {
    std::call_once(readerOnce, [&] { forReader = NewSharedText(text::Plain(text)); });
    return forReader;
  }

 private:
  struct fold {
    std::string suffix;
    int width = 0;
    std::string out;
  };

  fold make(std::string_view suffix, int width) const {
    std::string all;
    all.reserve(text.size() + suffix.size());
    all.append(text).append(suffix);
    return {std::string(suffix), width, text::Fold(all, width)};
  }

  const std::string text;
  mutable std::once_flag once;
  mutable fold first;  // written once, under `once`
  mutable locks::Mutex mu;
  mutable std::deque<fold> others GUARDED_BY(mu);  // a deque keeps its elements in place
  mutable std::once_flag plainOnce;
  mutable std::shared_ptr<const has::SharedText> plain;  // written once, under `plainOnce`
  mutable std::once_flag readerOnce;
  mutable std::shared_ptr<const has::SharedText> forReader;  // written once, under `readerOnce`
};

}  // namespace

std::shared_ptr<const has::SharedText> NewSharedText(std::string text) {
  // Not make_shared: the reference counts, which every recipient's queue
  // changes, stay off the cache lines that the connections read.
  return std::shared_ptr<const has::SharedText>(new sharedText(std::move(text)));
}

}  // namespace message
