#include "dialogue.h"

#include <gtest/gtest.h>

#include "system.h"

namespace loadgen {
namespace {

constexpr std::string_view accountQuestion =
    "Enter your account ID or just press enter to create a new account, enter QUIT to leave "
    "the server:";

class DialogueTest : public testing::Test {
 protected:
  // The line sent for `delivery`; "<wait>", "<game>" or "<fail>" otherwise.
  std::string answer(std::string_view delivery) {
    const Answer a = Respond(d, who, delivery);
    switch (a.step) {
      case Step::Send:
        return a.line;
      case Step::Wait:
        return "<wait>";
      case Step::Later:
        return "<later>";
      case Step::InGame:
        return "<game>";
      case Step::Fail:
        return "<fail>";
    }
    return "";
  }

  Identity who = MakeIdentity("lg", 27);
  Dialogue d;
};

TEST(IdentityTest, MeetsTheAccountRules) {
  for (int n : {0, 9, 25, 26, 675, 9999}) {
    SCOPED_TRACE(n);
    const Identity a = MakeIdentity("lg", n);
    EXPECT_GE(a.account.size(), 10u);
    EXPECT_GE(a.password.size(), 10u);
    EXPECT_GE(a.name.size(), 3u);
    EXPECT_TRUE(std::all_of(a.name.begin(), a.name.end(), [](char c) { return std::isalpha(c); }));
    EXPECT_EQ(a.account, MakeIdentity("lg", n).account);
  }
  EXPECT_NE(MakeIdentity("lg", 1).name, MakeIdentity("lg", 26).name);
  EXPECT_EQ(MakeIdentity("lg", 27).name, "Botbb");
}

TEST_F(DialogueTest, CreatesAnAccountAndEntersTheGame) {
  EXPECT_EQ(answer(std::string("\033[36mWelcome!\n") + std::string(accountQuestion)), "");
  EXPECT_EQ(answer("...\nEnter text to use for your new account ID or just press enter to cancel:"),
            who.account);
  EXPECT_EQ(answer("Enter a password to use for your account ID or just press enter to cancel:"),
            who.password);
  EXPECT_EQ(answer("Enter your password again to confirm or just press enter to cancel:"),
            who.password);
  EXPECT_EQ(answer("Enter a name for your character or just press enter to cancel:"), who.name);
  EXPECT_EQ(answer("Would you like Botbb to be male or female?"), "m");
  EXPECT_EQ(answer("\033[32mYou have been saved.\n"), "<wait>");
  // The greeting's colours before the menu are not the game yet.
  EXPECT_EQ(
      answer("\033[32m\nWelcome Botbb!\033[0m\n\n  Main Menu\n  ---------\n\n  1. Enter game\n"
             "  0. Quit\n\nSelect an option:"),
      "1");
  EXPECT_EQ(answer("\033[33mYou see Botba appear.\n"), "<wait>");
  EXPECT_EQ(answer("\033[36mThe Square\033[0m\nA square.\n\n\033[36mThe only exit is north.\n"),
            "<game>");
}

TEST_F(DialogueTest, LogsInWhenTheAccountExists) {
  answer(accountQuestion);
  EXPECT_EQ(answer("\033[31mThe account ID you used is not available.\n\033[0m" +
                   std::string(accountQuestion)),
            who.account);
  EXPECT_EQ(answer("Enter the password for your account ID or just press enter to cancel:"),
            who.password);
  EXPECT_EQ(answer("\033[32mWelcome back Botbb!\033[0m\n  Main Menu\nSelect an option:"), "1");
}

TEST_F(DialogueTest, CreatesWhenLoginFails) {
  d.tryLogin = true;
  EXPECT_EQ(answer(accountQuestion), who.account);
  EXPECT_EQ(
      answer("\033[31mAcount ID or password is incorrect.\n\033[0m" + std::string(accountQuestion)),
      "");
}

TEST_F(DialogueTest, GivesUpWhenGoingRound) {
  for (int i = 0; i < 3; ++i) EXPECT_NE(answer(accountQuestion), "<fail>");
  EXPECT_EQ(answer(accountQuestion), "<fail>");
}

TEST_F(DialogueTest, WaitsForAnAccountStillLoggedIn) {
  const std::string busy = "\033[31mAcount is already logged in. If your connection ...\n\033[0m" +
                           std::string(accountQuestion);
  answer(accountQuestion);
  for (int i = 0; i < maxBusy; ++i) {
    const Answer a = Respond(d, who, busy);
    ASSERT_EQ(a.step, Step::Later);
    EXPECT_EQ(a.line, who.account);
  }
  EXPECT_EQ(answer(busy), "<fail>");
}

TEST(ReplyTest, TellsOwnRepliesFromOthersMessages) {
  const struct {
    Kind kind;
    std::string_view delivery;
    bool mine;
  } cases[] = {
      {Kind::Look, "\033[36mThe Square\033[0m\n...\033[36mThe only exit is north.\n", true},
      {Kind::Look, "\033[33mBotb starts looking around.\n", false},
      {Kind::Move, "\033[36mThe Lane\033[0m\n...", true},
      {Kind::Move, "\033[31mYou can't go west from here!\n", true},
      {Kind::Move, "\r\n\033[31mThe chandlery door is shut.\n", true},  // a veto's own words
      {Kind::Move, "\033[33mYou see Botb go north.\n", false},
      {Kind::Say, "\033[32mYou say: hello from Botc\n", true},
      {Kind::Say, "\033[33mTalking to yourself again?\n", true},
      {Kind::Say, "\033[33mBotb says: hello from Botb\n", false},
      {Kind::Say, "\033[33mYou hear talking nearby.\n", false},
      {Kind::GetDrop, "\033[32mYou get a smooth stone.\n", true},
      {Kind::GetDrop, "\033[31mYou see no 'STONE' to get.\n", true},
      {Kind::GetDrop, "\033[32mYou drop a smooth stone.\n", true},
      {Kind::GetDrop, "\033[31mYou have no 'STONE' to drop.\n", true},
      {Kind::GetDrop, "\033[33mYou see Botb get a smooth stone.\n", false},
      {Kind::GetDrop, "\033[33mBotb drops a smooth stone.\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delivery);
    EXPECT_EQ(IsReply(c.kind, c.delivery), c.mine);
  }
  EXPECT_TRUE(Holding("\033[32mYou get a smooth stone.\n"));
  EXPECT_FALSE(Holding("\033[31mYou see no 'STONE' to get.\n"));
  EXPECT_FALSE(Moved("\033[31mYou can't go west from here!\n"));
}

TEST(LoopbackAddressTest, AcceptsOnlyLoopback) {
  std::string error;
  for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "::1"}) {
    SCOPED_TRACE(host);
    EXPECT_TRUE(LoopbackAddress(host, 4001, error).has_value());
  }
  for (const char* host : {"10.0.0.1", "192.168.1.1", "0.0.0.0", "::", "::ffff:10.0.0.1",
                           "example.com", "128.0.0.1"}) {
    SCOPED_TRACE(host);
    EXPECT_FALSE(LoopbackAddress(host, 4001, error).has_value());
    EXPECT_NE(error.find("refusing"), std::string::npos);
  }
  EXPECT_FALSE(LoopbackAddress("127.0.0.1", 0, error).has_value());
}

}  // namespace
}  // namespace loadgen
