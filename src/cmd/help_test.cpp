// HELP with the shipped help texts (data/ under the repository root, the
// working directory of the tests), and without any.
#include "cmd/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cmd/handler.h"
#include "cmd/internal/help_layout.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "logging/log.h"
#include "text/text.h"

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
            testing::Says(testing::red,
                          "There is no help on 'XYZZY'. Type HELP for the list of commands."));
}

// A command a player can type that HELP knows nothing about is a fault of
// the help file.
TEST_F(HelpTest, EveryPlayerCommandWordHasHelp) {
  const auto topics = HelpWords();
  for (const bool interact : {false, true}) {
    config::Commands.Interact = interact;
    for (const auto& w : CommandWords()) {
      if (w.empty() || w[0] == '$' || w[0] == '#' || w == "\"" || w == ":")
        continue;  // punctuation: HELP TALKING
      EXPECT_NE(std::find(topics.begin(), topics.end(), w), topics.end()) << w;
    }
  }
}

// A newcomer finds the quest's first step from HELP, and that things may
// have verbs of their own.
TEST_F(HelpTest, HelpPointsANewcomerAtTheQuestAndAtThingsOwnVerbs) {
  const auto index = testing::Type(ann, "HELP");
  EXPECT_NE(index.find("HELP START"), std::string::npos) << index;
  EXPECT_NE(testing::Type(ann, "HELP START").find("noticeboard on the quay"), std::string::npos);
  EXPECT_NE(testing::Type(ann, "HELP RING").find("verbs of their own"), std::string::npos);
  EXPECT_NE(testing::Type(ann, "HELP ASK").find("ASK <person> ABOUT <topic>"), std::string::npos);
  EXPECT_NE(testing::Type(ann, "HELP KNOCK").find("KNOCK <door>"), std::string::npos);
}

// A connection whose window is `width` columns wide.
class Window : public testing::Recorder, public has::Terminal {
 public:
  explicit Window(int width) : width(width) {}
  has::Terminal* GetTerminal() override { return this; }
  void HideInput(bool) override {}
  bool Takes(std::string_view) const override { return false; }
  void SendData(std::string_view, std::string_view, has::Drop) override {}
  int Width() const override { return width; }

 private:
  int width;
};

// The cut sentence of HELP OBJECTS: a line of its text began "away: ...".
TEST_F(HelpTest, TheShippedTopicsAreWholeAndUseEveryField) {
  logging::Capture cap;
  EXPECT_TRUE(LoadHelp().empty()) << ::testing::PrintToString(cap.Lines());
  const auto objects = testing::Type(ann, "HELP OBJECTS");
  EXPECT_NE(objects.find("what you carry goes back to the world when you QUIT.\n"),
            std::string::npos)
      << objects;
}

TEST_F(HelpTest, FieldsHelpDoesNotUseAreLoggedWithFileAndLine) {
  config::testing::TempDir dir;
  dir.Write("help.ykd",
            "Topic: objects\n"                   // 1
            "Aliases: GET\n"                     // 2
            "Colour: red\n"                      // 3
            "\n"                                 // 4
            "JUNK <thing> throws it\n"           // 5
            "away: what belongs to the world\n"  // 6
            "goes back.\n");                     // 7
  config::Server.DataDir = dir.path.string();
  logging::Capture cap;
  const auto problems = LoadHelp();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].line, 3);
  EXPECT_EQ(problems[1].line, 6);
  EXPECT_EQ(problems[0].topic, "objects");
  EXPECT_TRUE(
      cap.Contains("help.ykd:6: the text of the topic objects stops here: the line is read as a "
                   "field AWAY, which help does not use (a line of text must not begin with a "
                   "word and a colon)"));
  EXPECT_TRUE(
      cap.Contains("help.ykd:3: the topic objects has a field COLOUR, which help does not use "
                   "(it reads Topic, Aliases and the text after the blank line)"));
}

// What a client `width` columns wide shows for `lines`: the layout, folded.
std::string shown(const std::vector<std::string>& lines, int width) {
  std::string all;
  for (const auto& l : internal::LayOut(lines, width)) all += l + "\n";
  return text::Fold(all, width);
}

TEST(HelpLayoutTest, TableColumnsSurviveFoldingAtEveryWidth) {
  const std::vector<std::string> lines = {"Commands, by what they are for:",
                                          "",
                                          " Moving",
                                          "   N, NE, E | walk that way",
                                          "   LOOK (L) | look around and see who is here",
                                          "",
                                          "For more, type HELP MOVING."};
  const struct {
    int width;
    std::string want;
  } cases[] = {
      {80,
       "Commands, by what they are for:\r\n\r\n Moving\r\n   N, NE, E  walk that way\r\n"
       "   LOOK (L)  look around and see who is here\r\n\r\nFor more, type HELP MOVING.\r\n"},
      {30,  // the description wraps in its own column
       "Commands, by what they are\r\nfor:\r\n\r\n Moving\r\n   N, NE, E  walk that way\r\n"
       "   LOOK (L)  look around and\r\n             see who is here\r\n\r\nFor more, type HELP "
       "MOVING.\r\n"},
      {24,  // too narrow for two columns: the description goes below its term
       "Commands, by what they\r\nare for:\r\n\r\n Moving\r\n   N, NE, E\r\n       walk that "
       "way\r\n"
       "   LOOK (L)\r\n       look around and\r\n       see who is here\r\n\r\nFor more, type "
       "HELP\r\n"
       "MOVING.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(shown(lines, c.width), c.want);
  }
}

TEST(HelpLayoutTest, ALongTermWrapsInItsColumnWhichEveryRowOfTheRunShares) {
  const std::vector<std::string> lines = {" Objects",
                                          "   EXAMINE <thing> (X, EXAM, LOOK AT) | look closely",
                                          " Doors", "   OPEN <door> | work a door"};
  EXPECT_EQ(shown(lines, 40),
            " Objects\r\n"
            "   EXAMINE         look closely\r\n"
            "   <thing> (X,\r\n"
            "   EXAM, LOOK AT)\r\n"
            " Doors\r\n"
            "   OPEN <door>     work a door\r\n");
}

TEST_F(HelpTest, HelpIsLaidOutForTheReadersWindow) {
  for (const int width : {40, 80, 200}) {
    SCOPED_TRACE(width);
    const auto window = std::make_shared<Window>(width);
    auto reader = attr::NewThing({attr::NewName("Bo"), attr::NewAlias({"BO"}), attr::NewInventory(),
                                  attr::NewPlayer(window)});
    Parse(reader, "HELP");
    const auto folded = text::StripColours(text::Fold(window->Take(), width));
    // Every row keeps its description column: "look around" starts where
    // "walk that way" does.
    const auto column = [&](std::string_view what) {
      const auto at = folded.find(what);
      EXPECT_NE(at, std::string::npos) << what << "\n" << folded;
      return at - folded.rfind('\n', at);
    };
    EXPECT_EQ(column("walk that way"), column("look around"));
    EXPECT_EQ(folded.find("\u2420"), std::string::npos);
    for (std::size_t at = 0, next; (next = folded.find("\r\n", at)) != std::string::npos;
         at = next + 2) {
      EXPECT_LE(next - at, static_cast<std::size_t>(width)) << folded.substr(at, next - at);
    }
  }
}

TEST_F(HelpTest, WithoutAHelpFileHelpSaysSo) {
  config::testing::TempDir empty;
  config::Server.DataDir = empty.path.string();
  LoadHelp();
  EXPECT_EQ(testing::Type(ann, "HELP"),
            testing::Says(testing::red, "Sorry, there is no help to be had here."));
}

}  // namespace
}  // namespace cmd
