// Zone files for tests of zone loading and of the tools built on it.
#pragma once

#include <fmt/format.h>

#include <string>

namespace zones::fixtures {

// A zone of templates shared in a diamond: A_i and B_i both hold A_i+1 and
// B_i+1, down to level `levels`, so a copy of A0 makes 2^(levels+1) - 1
// Things from a file of about 200 bytes a level. The start HALL (record 2,
// line 4) gets a copy of A0, the room NOOK a small BOX; A0 is record 5, at
// line 19.
inline std::string Diamond(int levels) {
  std::string z =
      "Zone: Diamond\nRef: DIAMOND\n%%\nRef: HALL\nName: the hall\nStart:\nExits: E→NOOK\n"
      "Inventory: A0\n%%\nRef: NOOK\nName: a nook\nExits: W→HALL\nInventory: BOX\n%%\n"
      "Ref: BOX\nName: a small box\nAliases: BOX SMALL\n";
  for (int i = 0; i <= levels; ++i) {
    for (const char side : {'A', 'B'}) {
      z += fmt::format("%%\nRef: {}{}\nName: a box of level {}\nAlias: BOX\n", side, i, i);
      if (i < levels) z += fmt::format("Inventory: A{} B{}\n", i + 1, i + 1);
    }
  }
  return z;
}

}  // namespace zones::fixtures
