// What players expect of a server: HELP, TELL, EMOTE and GIVE, names of
// several words, taking over a session still in the game and coming back
// where the character was saved.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A hall whose compass rose answers to COMPASS, with a pocket compass lying
// on it; north of it a study, where nobody starts.
constexpr std::string_view world =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "      Ref: HALL\n"
    "     Name: The Hall\n"
    "    Exits: N→STUDY\n"
    "    Start:\n"
    "Inventory: ROSE COMPASS\n"
    "\n"
    "A hall with a compass rose in its floor.\n"
    "%%\n"
    "  Ref: STUDY\n"
    " Name: The Study\n"
    "Exits: S→HALL\n"
    "\n"
    "A quiet study.\n"
    "%%\n"
    "      Ref: ROSE\n"
    "     Name: the compass rose\n"
    "  Aliases: ROSE COMPASS\n"
    "Narrative:\n"
    "\n"
    "Thirty-two points of stone.\n"
    "%%\n"
    "       Ref: COMPASS\n"
    "      Name: a pocket compass\n"
    "     Alias: COMPASS\n"
    "Adjectives: POCKET BRASS\n"
    "\n"
    "A brass compass the size of a watch.\n";

constexpr std::string_view settings =
    "Login.Takeover: true\nLogin.Resume: true\nLogin.Welcome: Type HELP in the game for the list "
    "of commands.\n";

std::string good(std::string_view text) { return "\033[32m" + std::string(text); }
std::string info(std::string_view text) { return "\033[33m" + std::string(text); }

std::string await(Terminal& t, std::string_view want) {
  t.ReadUntil(want, 5s);
  return t.Take();
}

TEST(PlayersTest, HelpTalkGiveNamesTakeoverAndComingBack) {
  Server server(settings, world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);

  const auto help = Answer(*alice, "HELP");
  EXPECT_NE(help.find(Screen("Commands, by what they are for")), std::string::npos) << help;
  EXPECT_NE(Answer(*alice, "help give").find("<player>"), std::string::npos);
  EXPECT_EQ(Answer(*alice, "HELP XYZZY"),
            Reply({"\033[31mThere is no help on 'XYZZY'. Type HELP for the list of commands."}));

  // The rose answers to COMPASS first; POCKET COMPASS finds the compass.
  EXPECT_NE(Answer(*alice, "EXAMINE COMPASS").find("You examine the compass rose."),
            std::string::npos);
  EXPECT_EQ(await(*bob, "rose."), Seen({info("Alice studies the compass rose.")}));
  EXPECT_EQ(Answer(*alice, "GET POCKET COMPASS"), Reply({good("You get a pocket compass.")}));
  EXPECT_EQ(await(*bob, "compass."), Seen({info("You see Alice get a pocket compass.")}));
  EXPECT_EQ(Answer(*alice, "GIVE the pocket compass TO bob"),
            Reply({good("You give a pocket compass to Bob.")}));
  EXPECT_EQ(await(*bob, "compass."), Seen({info("Alice gives you a pocket compass.")}));
  EXPECT_EQ(Answer(*bob, "i"), Reply({"You are currently carrying:", "  a pocket compass"}));
  EXPECT_EQ(await(*alice, "gear."), Seen({info("You see Bob check over their gear.")}));

  EXPECT_EQ(Answer(*alice, ":waves goodbye"), Reply({info("Alice waves goodbye")}));
  EXPECT_EQ(await(*bob, "goodbye"), Seen({info("Alice waves goodbye")}));
  EXPECT_EQ(Answer(*alice, "n"), Reply({"\033[36mThe Study\033[0m", "A quiet study.", "",
                                        "\033[36mThe only exit you can see from here is south."}));
  await(*bob, "north.");
  EXPECT_EQ(Answer(*alice, "TELL BOB I am in the study"),
            Reply({good("You tell Bob: I am in the study")}));
  EXPECT_EQ(await(*bob, "study"), Seen({info("Alice tells you: I am in the study")}));
  EXPECT_EQ(Answer(*bob, "EMOTE grins."), Reply({info("Bob grins.")}));
  EXPECT_EQ(alice->Take(), "") << "an emote stays in its room";

  // Alice's connection is still open when she logs in again elsewhere.
  auto again = Greeted(server);
  ASSERT_TRUE(again);
  Answer(*again, "account0001");
  const auto offered = Answer(*again, playerPassword);
  EXPECT_NE(offered.find("Take over that session here"), std::string::npos) << offered;
  const auto takenOver = Answer(*again, "yes");
  EXPECT_NE(takenOver.find("Welcome back Alice!"), std::string::npos) << takenOver;
  EXPECT_NE(takenOver.find("The Study"), std::string::npos) << "where she stood: " << takenOver;
  EXPECT_TRUE(alice->ReadToEnd(5s));
  EXPECT_NE(alice->Received().find("Your character has been taken over by another connection."),
            std::string::npos);
  EXPECT_EQ(Answer(*bob, "who"), Reply({"Alice", "", "There is currently 1 other player."}));

  // Saved in the study, she comes back there on her next login.
  const auto quit = Answer(*again, "quit");
  EXPECT_NE(quit.find("You have been saved."), std::string::npos) << quit;
  const auto jar = server.PlayerRecords("account0001");
  ASSERT_FALSE(jar.empty());
  EXPECT_EQ(jar[0].at("LOCATION"), "TEST:STUDY");
  Answer(*again, "0");
  auto later = Greeted(server);
  ASSERT_TRUE(later);
  Answer(*later, "account0001");
  EXPECT_NE(Answer(*later, playerPassword).find("Type HELP in the game for the list of commands."),
            std::string::npos);
  const auto back = Answer(*later, "1");
  EXPECT_EQ(back.find("\033[36mThe Study"), 0u) << back;
}

}  // namespace
}  // namespace e2e
