// Backspace editing of one input line, in place.
#pragma once

#include <cstddef>
#include <span>

namespace comms {

// Applies every backspace (byte 8) in `line`: each erases the character
// before it, a UTF-8 sequence as a whole, and goes on erasing while what it
// erased was a combining mark (Mn, Me). Byte 127 is an ordinary byte. Returns
// the new length; every byte from there to the end of `line` is zero.
std::size_t fixDEL(std::span<char> line);

}  // namespace comms
