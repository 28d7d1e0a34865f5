// The words a command ignores wherever they stand.
#pragma once

#include "text/dictionary.h"

namespace cmd::internal {

// "a", "an", "from", "in", "into", "of", "out", "some", "the"; case-insensitive.
const text::Dictionary& StopWords();

// "at", "inside", "on", "through", "to", "with": kept among a command's
// words, but like the stop words they end a name ("GIVE LAMP TO ANNA",
// "LOOK AT LAMP", "LOOK THROUGH TELESCOPE").
const text::Dictionary& JoiningWords();

}  // namespace cmd::internal
