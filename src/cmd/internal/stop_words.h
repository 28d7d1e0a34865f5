// The words a command ignores wherever they stand.
#pragma once

#include "text/dictionary.h"

namespace cmd::internal {

// "a", "an", "from", "in", "into", "of", "out", "some", "the"; case-insensitive.
const text::Dictionary& StopWords();

}  // namespace cmd::internal
