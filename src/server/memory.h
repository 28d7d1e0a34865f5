// Memory the allocator holds free after a burst (a crowd arriving, a flood of
// output) goes back to the system once the world has gone quiet.
#pragma once

#include <cstdint>

namespace server {

// Tells from the command count at successive checks when a quiet spell
// begins. Not locked: one caller, one check at a time.
class QuietSpell {
 public:
  // True at the first check that finds no command run since the previous
  // check, once commands have run since the last true; false at start-up.
  bool Begins(std::uint64_t commandsRun) {
    const bool begins = commandsRun == seen && commandsRun != atLastBegin;
    if (begins) atLastBegin = commandsRun;
    seen = commandsRun;
    return begins;
  }

 private:
  std::uint64_t seen = 0;         // the count at the previous check
  std::uint64_t atLastBegin = 0;  // the count when the last spell began
};

// When Server.ReleaseMemory is above zero: checks every Server.ReleaseMemory
// and gives the free memory back (stats::ReleaseFreeMemory) when a quiet
// spell begins, so a busy server pays nothing and an idle one releases once.
void ReleaseWhenQuiet();

}  // namespace server
