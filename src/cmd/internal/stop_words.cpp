#include "cmd/internal/stop_words.h"

namespace cmd::internal {

const text::Dictionary& StopWords() {
  static const text::Dictionary words{"a", "an", "from", "in", "into", "of", "out", "some", "the"};
  return words;
}

}  // namespace cmd::internal
