// Hostile input lines: thousands of words, very long words, invalid UTF-8
// and NUL bytes are refused like any other unknown thing, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "cmd/testing.h"
#include "text/unicode.h"

namespace cmd {
namespace {

using testing::prompt;
using testing::red;
using testing::World;
using testing::yellow;

std::string repeat(std::string_view word, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out.append(word).push_back(' ');
  return out;
}

TEST(BadInputTest, IsRefusedNeverACrash) {
  World world;
  auto hall = world.Location("the hall");
  auto ann = World::NewPlayer("Ann", hall);
  World::Place(World::Item("a bag", {"BAG"}, {attr::NewInventory()}), ann.thing);
  const std::string long500(500, 'x'), LONG500(500, 'X');
  const std::string invalid = "\xc3\x28\xff";
  const std::string nul("\0lamp", 5);
  const struct {
    const char* name;
    std::string line;
    std::string want;  // without the prompt
  } cases[] = {
      // A name of many words is answered with the whole name.
      {"thousands of words", "GET " + repeat("x", 5000),
       red + "You see no '" + repeat("X", 5000).substr(0, 9999) + "' to get.\n"},
      {"thousands of stop words", repeat("the", 5000), red + "Eh?\n"},
      {"thousands of spaces", std::string(10000, ' '), ""},
      {"a long speech alone", "SAY " + repeat("blah", 5000),
       yellow + "Talking to yourself again?\n"},
      {"a move with words", "NORTH " + repeat("now", 5000),
       red + "You can't go north from here!\n"},
      {"a long command word", long500, red + "Eh?\n"},
      {"a long object word", "GET " + long500, red + "You see no '" + LONG500 + "' to get.\n"},
      {"a long container word", "PUT bag " + long500,
       red + "You see no '" + LONG500 + "' to put a bag into.\n"},
      {"a long door word", "OPEN " + long500, red + "You see no '" + LONG500 + "' to open.\n"},
      {"a long identity", "#DUMP 0X" + std::string(500, 'F'),
       red + "#DUMP command is not available. Server not running with configuration option "
             "Debug.AllowDump=true\n"},
      {"invalid UTF-8 command", invalid, red + "Eh?\n"},
      {"invalid UTF-8 object", "JUNK " + invalid,
       red + "You see no '" + text::ToUpper(invalid) + "' to junk.\n"},
      {"a NUL command", std::string("\0", 1), red + "Eh?\n"},
      {"a NUL in a word", "GET " + nul,
       red + "You see no '" + std::string("\0LAMP", 5) + "' to get.\n"},
      {"a script word", "$CLEANUP " + long500, red + "Ehh?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testing::Type(ann, c.line), c.want + std::string(prompt));
  }
}

}  // namespace
}  // namespace cmd
