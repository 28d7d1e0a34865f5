#include "server/memory.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(QuietSpellTest, BeginsOnceAfterEachBusySpell) {
  const struct {
    std::uint64_t commandsRun;
    bool begins;
  } checks[] = {
      {0, false},               // start-up: nothing has run, nothing to give back
      {0, false},  {5, false},  // busy
      {9, false},  {9, true},   // a whole interval without a command
      {9, false},               // still quiet: released already
      {10, false}, {10, true},  // one command made the next quiet interval count again
  };
  QuietSpell spell;
  int i = 0;
  for (const auto& c : checks) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(spell.Begins(c.commandsRun), c.begins);
  }
}

}  // namespace
}  // namespace server
