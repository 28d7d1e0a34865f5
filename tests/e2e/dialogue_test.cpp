// The dialogue before the game over a real connection: creating an account
// with every refusal on the way, logging in, the main menu and line editing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/crypto.h"
#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view red = "\033[31m", reset = "\033[0m";
constexpr std::string_view accountQuestion =
    "Enter your account ID or just press enter to create a new account, enter QUIT to leave the "
    "server:";
constexpr std::string_view idQuestion =
    "Enter text to use for your new account ID or just press enter to cancel:";
constexpr std::string_view passwordQuestion =
    "Enter a password to use for your account ID or just press enter to cancel:";
constexpr std::string_view confirmQuestion =
    "Enter your password again to confirm or just press enter to cancel:";
constexpr std::string_view nameQuestion =
    "Enter a name for your character or just press enter to cancel:";
constexpr std::string_view incorrect = "\033[31mAcount ID or password is incorrect.\n\033[0m";

std::string bad(std::string_view text) {
  return std::string(red) + std::string(text) + std::string(reset);
}

TEST(DialogueTest, CreatingAnAccountRefusesBadAnswersAndEndsInTheMenu) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  const std::string explanation =
      "Your account ID can be anything you can remember: an email address, a book title, a film "
      "title, a quote. You can use upper and lower case characters, numbers and symbols. The only "
      "restriction is it has to be at least 10 characters long.\n\nThis is NOT your character's "
      "name it is for your account ID for logging in only.\n";
  const std::string lettersOnly = bad(
      "A character's name must only contain the upper or lower cased letters 'a' through 'z'. "
      "Using other letters, such as those with accents, will make it harder for other players to "
      "interact with you if they cannot type your character's name. \n");
  const struct {
    std::string typed, reply;
  } steps[] = {
      {"", Reply({explanation, idQuestion})},
      {"account01",
       Reply({bad("Account ID is too short. Needs to be 10 characters or longer.\n"), idQuestion})},
      {"account0001", Reply({passwordQuestion})},
      {"secret", Reply({bad("Password is too short. Needs to be 10 characters or longer.\n"),
                        passwordQuestion})},
      {"password0001", Reply({confirmQuestion})},
      {"password0002",
       Reply({bad("Passwords do not match, please try again.\n"), passwordQuestion})},
      {"password0001", Reply({confirmQuestion})},
      {"password0001", Reply({nameQuestion})},
      {"Al", Reply({bad("The name 'Al' is too short.\n"), nameQuestion})},
      {"Al1ce", Reply({lettersOnly, nameQuestion})},
      {"Ali ce", Reply({lettersOnly, nameQuestion})},
      {"Alice", Reply({"Would you like Alice to be male or female?"})},
      {"x", Reply({bad("Please specify male or female.\n"),
                   "Would you like Alice to be male or female?"})},
      {"", Reply({})},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(Answer(*t, s.typed), s.reply) << "after " << testing::PrintToString(s.typed);
  }
  // The save speaks through the player's own writer, then the menu follows.
  EXPECT_EQ(Answer(*t, "FEMALE", 2), Reply({"\033[32mYou have been saved."}) +
                                         Reply({"\033[32m\nWelcome Alice!\033[0m", menu}));

  const auto jar = server.PlayerRecords("account0001");
  ASSERT_EQ(jar.size(), 2u);
  EXPECT_EQ(jar[0].at("ACCOUNT"), frontend::AccountHash("account0001"));
  EXPECT_EQ(jar[0].at("PASSWORD").rfind("$scrypt$", 0), 0u);
  EXPECT_EQ(jar[0].at("SALT").size(), 32u);
  EXPECT_EQ(jar[1].at("NAME"), "Alice");
  EXPECT_EQ(jar[1].at("GENDER"), "FEMALE");
  EXPECT_TRUE(
      server.Logged("New account created: " + frontend::AccountHash("account0001") + ".ykd\n", 1s));
}

TEST(DialogueTest, AnEmptyAnswerCancelsCreationAndATakenIdIsRefusedAtTheEnd) {
  Server server;
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(NewPlayer(server, "account0001", "Alice"));
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  const std::string cancelled = "\033[33mAccount creation cancelled.\n\033[0m";
  Answer(*t, "");
  EXPECT_EQ(Answer(*t, ""), Reply({cancelled, accountQuestion}));
  Answer(*t, "");
  Answer(*t, "account0001");
  Answer(*t, "password0003");
  EXPECT_EQ(Answer(*t, ""), Reply({cancelled, accountQuestion}));
  for (const auto line : {"", "account0001", "password0003", "password0003", "Mallory"}) {
    Answer(*t, line);
  }
  EXPECT_EQ(Answer(*t, "m"),
            Reply({bad("The account ID you used is not available.\n"), accountQuestion}));
}

TEST(DialogueTest, LoginRefusesWrongPasswordsUnknownIdsAndAnAccountInUse) {
  Server server("Login.FailDelay: 0s\n");  // the pauses after failures are tested on their own
  ASSERT_TRUE(server.Running());
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);

  auto t = Greeted(server);
  ASSERT_TRUE(t);
  EXPECT_EQ(Answer(*t, "account0001"),
            Reply({"Enter the password for your account ID or just press enter to cancel:"}));
  const auto wrong = Answer(*t, "password0002");
  EXPECT_EQ(wrong, Reply({incorrect, accountQuestion}));
  Answer(*t, "no such account");
  EXPECT_EQ(Answer(*t, "password0001"), wrong);
  Answer(*t, "account0001");
  EXPECT_EQ(Answer(*t, ""), Reply({"\033[33mLogin cancelled.\n\033[0m", accountQuestion}));
  // Letter case makes another account.
  Answer(*t, "ACCOUNT0001");
  EXPECT_EQ(Answer(*t, "password0001"), wrong);

  Answer(*t, "account0001");
  EXPECT_EQ(Answer(*t, "password0001"),
            Reply({bad("Acount is already logged in. If your connection to the server was "
                       "unceramoniously terminated you may need to wait a while for the account "
                       "to automatically logout.\n"),
                   accountQuestion}));
  const auto hash = frontend::AccountHash("account0001");
  EXPECT_TRUE(server.Logged("Password invalid for: " + hash + ".ykd\n", 1s));
  EXPECT_TRUE(server.Logged(
      "Error opening account: " + frontend::AccountHash("no such account") + ".ykd\n", 1s));
  EXPECT_TRUE(server.Logged("Account already logged in: " + hash + ".ykd\n", 1s));

  // Alice leaves the game and the server; then her account is free.
  Answer(*alice, "quit");
  ASSERT_TRUE(alice->Send("0\n"));
  ASSERT_TRUE(alice->ReadToEnd(5s));
  EXPECT_EQ(alice->Take(), bye);
  ASSERT_TRUE(server.Logged("[0] connection closed\n", 5s));
  Answer(*t, "account0001");
  EXPECT_EQ(Answer(*t, "password0001"), Reply({"\033[32mWelcome back Alice!\033[0m", menu}));
  EXPECT_TRUE(server.Logged("Account login: " + hash + ".ykd\n", 1s));
}

TEST(DialogueTest, TheMenuRefusesOtherOptionsAndOneEntersTheGame) {
  Server server;
  ASSERT_TRUE(server.Running());
  {
    auto alice = NewPlayer(server, "account0001", "Alice");
    ASSERT_TRUE(alice);
  }
  ASSERT_TRUE(server.Logged("[0] connection closed\n", 5s));
  auto t = LogIn(server, "account0001");
  ASSERT_TRUE(t);
  const auto invalid = Reply({"\033[31mInvalid option selected.\033[0m"});
  for (const auto option : {"2", "10", "01", "one", "quit"}) {
    EXPECT_EQ(Answer(*t, option), invalid) << option;
  }
  EXPECT_EQ(Answer(*t, "   "), Reply({}));
  EXPECT_EQ(Answer(*t, " 1 "), Reply({"\033[36mThe Test Room\033[0m", "A bare room for tests.", "",
                                      "\033[36mYou can see no immediate exits from here."}));
  // Back in the menu, 0 ends the connection.
  EXPECT_EQ(Answer(*t, "QUIT"),
            Screen("\033[32mYou have been saved.\n\033[32mYou leave this world behind.\n") +
                Reply({menu}));
  ASSERT_TRUE(t->Send("0\n"));
  ASSERT_TRUE(t->ReadToEnd(5s));
  EXPECT_EQ(t->Take(), bye);
}

// Backspace (byte 8) takes back the byte before it; one first on a line
// takes back nothing and is dropped.
TEST(DialogueTest, BackspaceEditsTheLine) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto t = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(t);
  const auto look = Answer(*t, "LOOK");
  ASSERT_NE(look.find("The Test Room"), std::string::npos) << look;
  EXPECT_EQ(Answer(*t, "LOOL\bK"), look);
  EXPECT_EQ(Answer(*t, "\bLOOK"), look);
  EXPECT_EQ(Answer(*t, "\b\bL\bLOOKX\b"), look);
  EXPECT_EQ(Answer(*t, "LOOK\b"), Reply({"\033[31mEh?"}));
}

}  // namespace
}  // namespace e2e
