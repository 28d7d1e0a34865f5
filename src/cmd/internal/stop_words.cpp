#include "cmd/internal/stop_words.h"

namespace cmd::internal {

const text::Dictionary& StopWords() {
  static const text::Dictionary words{"a", "an", "from", "in", "into", "of", "out", "some", "the"};
  return words;
}

const text::Dictionary& JoiningWords() {
  static const text::Dictionary words{"at", "inside", "on", "through", "to", "with"};
  return words;
}

}  // namespace cmd::internal
