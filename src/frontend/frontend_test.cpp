#include "frontend/frontend.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "attr/start.h"
#include "cmd/testing.h"
#include "config/testing.h"
#include "frontend/crypto.h"
#include "logging/log.h"
#include "stats/players.h"

namespace frontend {
namespace {

const std::string prompt = "\033[35m>", red = "\033[31m", yellow = "\033[33m", green = "\033[32m", reset = "\033[0m";
const std::string accountQuestion =
    "Enter your account ID or just press enter to create a new account, enter QUIT to leave the server:";
const std::string menu = "\n  Main Menu\n  ---------\n\n  1. Enter game\n  0. Quit\n\nSelect an option:";

class FrontendTest : public ::testing::Test {
 protected:
  config::testing::TempDir dir;
  cmd::testing::World world;
  std::shared_ptr<attr::Thing> square = world.Location("the square", "A cobbled square.");

  void SetUp() override {
    config::testing::ResetSettings();
    attr::RegisterMarshalers();
    config::Server.DataDir = dir.path.string();
    config::Server.Greeting = "Hello!";
    std::filesystem::create_directories(dir.path / "players");
    square->Add({attr::NewStart()});
  }
  void TearDown() override { config::testing::ResetSettings(); }

  struct Connection {
    std::shared_ptr<cmd::testing::Recorder> out = std::make_shared<cmd::testing::Recorder>();
    std::unique_ptr<Frontend> f = std::make_unique<Frontend>(logging::NewConn(7), out);
    std::string Type(std::string_view line) {
      out->Take();
      f->Parse(line);
      return out->Take();
    }
  };

  // Creates the account `id` with password `password` and character `name`.
  void Create(Connection& c, const std::string& id, const std::string& password, const std::string& name) {
    c.Type("");
    c.Type("");
    c.Type(id);
    c.Type(password);
    c.Type(password);
    c.Type(name);
    c.Type("m");
  }
};

TEST_F(FrontendTest, GreetingThenTheAccountQuestion) {
  Connection c;
  EXPECT_EQ(c.Type(""), reset + "Hello!\n" + accountQuestion + "\n" + prompt);
  config::Server.Greeting.clear();
  Connection empty;
  EXPECT_EQ(empty.Type(""), reset + "\n" + accountQuestion + "\n" + prompt);
}

TEST_F(FrontendTest, AccountCreationRefusesThenWritesThePlayerFile) {
  Connection c;
  c.Type("");
  auto explain = c.Type("");
  EXPECT_NE(explain.find("at least 10 characters long."), std::string::npos);
  EXPECT_NE(explain.find("Enter text to use for your new account ID or just press enter to cancel:"), std::string::npos);
  EXPECT_EQ(c.Type("short"), red + "Account ID is too short. Needs to be 10 characters or longer.\n" + reset +
                                 "\nEnter text to use for your new account ID or just press enter to cancel:\n" + prompt);
  c.Type("ann@example.org");
  EXPECT_NE(c.Type("tiny").find("Password is too short. Needs to be 10 characters or longer."), std::string::npos);
  c.Type("correct horse");
  EXPECT_NE(c.Type("wrong horse!").find("Passwords do not match, please try again."), std::string::npos);
  c.Type("correct horse");
  EXPECT_EQ(c.Type("correct horse"),
            reset + "Enter a name for your character or just press enter to cancel:\n" + prompt);
  EXPECT_NE(c.Type("Al").find("The name 'Al' is too short."), std::string::npos);
  EXPECT_NE(c.Type("An na").find("A character's name must only contain"), std::string::npos);
  EXPECT_EQ(c.Type("Ann"), reset + "Would you like Ann to be male or female?\n" + prompt);
  EXPECT_EQ(c.Type(""), prompt);
  EXPECT_NE(c.Type("x").find("Please specify male or female."), std::string::npos);
  logging::Capture cap;
  auto welcome = c.Type("FEMALE");
  EXPECT_NE(welcome.find("You have been saved."), std::string::npos);
  EXPECT_NE(welcome.find(green + "\nWelcome Ann!" + reset), std::string::npos);
  EXPECT_NE(welcome.find(menu), std::string::npos);
  const auto hash = AccountHash("ann@example.org");
  EXPECT_TRUE(cap.Contains("[7] New account created: " + hash + ".ykd"));
  std::ifstream saved(dir.path / "players" / (hash + ".ykd"));
  std::string file((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_NE(file.find("Name: Ann"), std::string::npos);
}

TEST_F(FrontendTest, CancellingAndTakenIds) {
  Connection c;
  c.Type("");
  c.Type("");
  EXPECT_EQ(c.Type("   "), yellow + "Account creation cancelled.\n" + reset + "\n" + accountQuestion + "\n" + prompt);
  Create(c, "taken account", "a good password", "Bob");
  Connection d;
  Create(d, "taken account", "another password", "Rob");
  // The refusal comes only after the gender answer.
  EXPECT_EQ(d.out->Take(), "");
}

TEST_F(FrontendTest, LoginChecksThePasswordAndRefusesASecondLogin) {
  {
    Connection c;
    Create(c, "ann@example.org", "correct horse", "Ann");
    Connection d;
    d.Type("");
    d.Type("ann@example.org");
    EXPECT_NE(d.Type("correct horse").find("Acount is already logged in."), std::string::npos);
    c.f->Close();
  }
  Connection c;
  c.Type("");
  EXPECT_EQ(c.Type("ann@example.org"),
            reset + "Enter the password for your account ID or just press enter to cancel:\n" + prompt);
  const auto wrong = red + "Acount ID or password is incorrect.\n" + reset + "\n" + accountQuestion + "\n" + prompt;
  EXPECT_EQ(c.Type("wrong horse"), wrong);
  c.Type("nobody at all");
  EXPECT_EQ(c.Type("correct horse"), wrong);
  c.Type("ann@example.org");
  EXPECT_EQ(c.Type("correct horse"), green + "Welcome back Ann!" + reset + "\n" + menu + "\n" + prompt);
}

TEST_F(FrontendTest, MenuEntersTheGameAndQuitReturnsToIt) {
  Connection c;
  Create(c, "ann@example.org", "correct horse", "Ann");
  EXPECT_EQ(c.Type("10"), red + "Invalid option selected." + reset + "\n" + prompt);
  EXPECT_EQ(c.Type(""), prompt);
  auto arrived = c.Type(" 1 ");
  EXPECT_EQ(arrived.rfind("\033[36mThe square", 0), 0u) << arrived;
  EXPECT_EQ(stats::Len(), 1u);
  auto left = c.Type("QUIT");
  EXPECT_NE(left.find("You leave this world behind."), std::string::npos);
  EXPECT_NE(left.find(menu), std::string::npos);
  EXPECT_EQ(stats::Len(), 0u);
  c.Type("1");
  EXPECT_EQ(stats::Len(), 1u);
  c.f->Close();  // closing while in the game runs QUIT for the player
  EXPECT_EQ(stats::Len(), 0u);
  EXPECT_EQ(c.f->Parse("anything"), ClosedError());
}

TEST_F(FrontendTest, QuitAtTheAccountQuestionCloses) {
  Connection c;
  c.Type("");
  EXPECT_EQ(c.f->Parse("quit"), ClosedError());
  EXPECT_TRUE(Temporary(ClosedError()));
  EXPECT_EQ(ClosedError().message(), "frontend closed");
}

TEST(CryptoTest, DigestsAndSalt) {
  EXPECT_EQ(AccountHash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  auto d = PasswordDigest("", "abc");
  EXPECT_EQ(Base64URL(d).size(), 88u);
  EXPECT_EQ(Base64URL(std::vector<unsigned char>{0xfb, 0xff}), "-_8=");
  auto salt = Salt(200);
  ASSERT_EQ(salt.size(), 200u);
  for (char ch : salt) EXPECT_TRUE(ch > 32 && ch < 127);
  EXPECT_TRUE(Salt(0).empty());
}

}  // namespace
}  // namespace frontend
