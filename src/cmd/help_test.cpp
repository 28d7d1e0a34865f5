// HELP with the shipped help texts (data/ under the repository root, the
// working directory of the tests), and without any.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cmd/help.h"
#include "cmd/handler.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "config/testing.h"

namespace cmd {
namespace {

using testing::World;

class HelpTest : public ::testing::Test {
 protected:
  World world;
  testing::Player ann = World::NewPlayer("Ann", world.Location("the hall"));

  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("data/help.ykd")) << "run from the repository root";
    config::Server.DataDir = "data";
    LoadHelp();
  }
  void TearDown() override { config::testing::ResetSettings(); }
};

TEST_F(HelpTest, HelpAloneListsTheCommandsAndAWordExplainsOne) {
  const auto index = testing::Type(ann, "HELP");
  EXPECT_EQ(index.rfind("\033[0mCommands, by what they are for", 0), 0u) << index;
  EXPECT_NE(index.find("GIVE <thing> TO <player>"), std::string::npos);
  const auto get = testing::Type(ann, "help get");
  EXPECT_NE(get.find("GET <thing> picks something up"), std::string::npos) << get;
  EXPECT_EQ(testing::Type(ann, "HELP TALKING"), testing::Type(ann, "HELP WHISPER"));
  EXPECT_EQ(testing::Type(ann, "HELP XYZZY"),
            testing::Says(testing::red, "There is no help on 'XYZZY'. Type HELP for the list of commands."));
}

// A command a player can type that HELP knows nothing about is a fault of
// the help file.
TEST_F(HelpTest, EveryPlayerCommandWordHasHelp) {
  const auto topics = HelpWords();
  for (const auto& w : CommandWords()) {
    if (w.empty() || w[0] == '$' || w[0] == '#' || w == "\"" || w == ":") continue;  // punctuation: HELP TALKING
    EXPECT_NE(std::find(topics.begin(), topics.end(), w), topics.end()) << w;
  }
}

TEST_F(HelpTest, WithoutAHelpFileHelpSaysSo) {
  config::testing::TempDir empty;
  config::Server.DataDir = empty.path.string();
  LoadHelp();
  EXPECT_EQ(testing::Type(ann, "HELP"), testing::Says(testing::red, "Sorry, there is no help to be had here."));
}

}  // namespace
}  // namespace cmd
