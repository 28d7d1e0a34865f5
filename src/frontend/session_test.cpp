// Taking over a session, PASSWORD in the game, and the colour setting kept
// in the player file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "attr/start.h"
#include "attr/thing.h"
#include "cmd/testing.h"
#include "config/testing.h"
#include "frontend/crypto.h"
#include "frontend/frontend.h"
#include "logging/log.h"
#include "recordjar/recordjar.h"
#include "stats/players.h"
#include "zones/zones.h"

namespace frontend {
namespace {

const std::string prompt = "\033[35m>";
const std::string annFile = "Ref: ANN\nName: Ann\nAliases: ANN\nInventory:\n\nAn adventurer.\n";
const std::string id = "ann@example.org", password = "correct horse";
const std::string offer =
    "\033[0mThat account is in use on another connection. Take over that session here (YES or "
    "NO)?\n" +
    prompt;

class ComingBackTest : public ::testing::Test {
 protected:
  config::testing::TempDir dir;
  cmd::testing::World world;
  std::shared_ptr<attr::Thing> square = world.Location("the square", "A cobbled square.");

  void SetUp() override {
    config::testing::ResetSettings();
    attr::RegisterMarshalers();
    config::Server.DataDir = dir.path.string();
    config::Login.Takeover = true;
    std::filesystem::create_directories(dir.path / "players");
    square->Add({attr::NewStart()});
    const auto hash = AccountHash(id);
    dir.Write("players/" + hash + ".ykd",
              "Account: " + hash + "\nPassword: " + Base64URL(PasswordDigest("pepper", password)) +
                  "\nSalt: pepper\n%%\n" + annFile);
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
    // From the greeting to the answer to the password.
    std::string Login(const std::string& pass = password) {
      Type("");
      Type(id);
      return Type(pass);
    }
  };

  std::shared_ptr<has::Thing> ann() {
    for (auto& t : attr::FindInventory(square)->Contents()) {
      if (attr::FindName(t)->GetName("") == "Ann") return t;
    }
    return nullptr;
  }
};

TEST_F(ComingBackTest, TakeoverMovesTheCharacterWhereItStandsToTheNewConnection) {
  Connection old;
  old.Login();
  old.Type("1");
  const auto character = ann();
  ASSERT_NE(character, nullptr);

  Connection wrong;
  EXPECT_NE(wrong.Login("wrong horse").find("Acount ID or password is incorrect."),
            std::string::npos)
      << "never without the right password";
  Connection declined;
  EXPECT_EQ(declined.Login(), offer);
  EXPECT_NE(declined.Type("no").find("Login cancelled."), std::string::npos);

  Connection fresh;
  EXPECT_EQ(fresh.Login(), offer);
  const auto back = fresh.Type("yes");
  EXPECT_NE(back.find("Welcome back Ann!"), std::string::npos) << back;
  EXPECT_NE(back.find("\033[36mThe square"), std::string::npos) << back;
  EXPECT_NE(old.out->Take().find("Your character has been taken over by another connection."),
            std::string::npos);
  EXPECT_TRUE(old.out->HungUp());
  EXPECT_EQ(ann(), character) << "the same character, where it stood";
  EXPECT_TRUE(stats::Find(character));

  EXPECT_NE(fresh.Type("SAY hello").find("Talking to yourself again?"), std::string::npos);
  EXPECT_EQ(old.f->Parse("SAY hello"), ClosedError());
  EXPECT_EQ(old.out->Take(), "");
  old.f->Close();
  EXPECT_TRUE(stats::Find(character)) << "closing the old connection leaves the character playing";

  fresh.f->Close();
  EXPECT_FALSE(stats::Find(character));
  Connection again;
  EXPECT_NE(again.Login().find("Welcome back Ann!"), std::string::npos)
      << "the account was released";
}

// The offer comes after the player file is read: whatever the answer, the
// character read from it is freed, with everything it carries.
TEST_F(ComingBackTest, TakeoverFreesTheCharacterReadFromTheFileWhateverTheAnswer) {
  const auto hash = AccountHash(id);
  std::string things;
  for (const auto* ref : {"A", "B", "C", "D"}) {
    things += "%%\nRef: " + std::string(ref) + "\nName: a pebble\nAliases: PEBBLE\n";
  }
  dir.Write("players/" + hash + ".ykd",
            "Account: " + hash + "\nPassword: " + Base64URL(PasswordDigest("pepper", password)) +
                "\nSalt: pepper\n%%\nRef: ANN\nName: Ann\nAliases: ANN\nInventory: A B C D\n\nAn "
                "adventurer.\n" +
                things);
  std::vector<std::unique_ptr<Connection>> open;
  open.push_back(std::make_unique<Connection>());
  open.back()->Login();
  open.back()->Type("1");
  const auto live = attr::ThingCount();
  for (const auto* answer : {"YES", "NO", "", "Y", "no"}) {
    SCOPED_TRACE(answer);
    auto c = std::make_unique<Connection>();
    ASSERT_EQ(c->Login(), offer);
    if (*answer) {
      c->Type(answer);
    } else {
      c->f->Close();  // hung up at the question
    }
    EXPECT_EQ(attr::ThingCount(), live);
    open.push_back(std::move(c));
  }
}

TEST_F(ComingBackTest, TakeoverInTheMenuLeadsToTheMenu) {
  Connection old;
  old.Login();
  Connection fresh;
  fresh.Login();
  EXPECT_NE(fresh.Type("Y").find("Main Menu"), std::string::npos);
  EXPECT_TRUE(old.out->HungUp());
  fresh.Type("1");
  EXPECT_NE(ann(), nullptr);
}

TEST_F(ComingBackTest, PasswordAsksTheOldOneThenTheNewOneTwice) {
  Connection c;
  c.Login();
  c.Type("1");
  EXPECT_EQ(c.Type("PASSWORD"),
            "\033[33mEnter your current password or just press enter to cancel:\n" + prompt);
  EXPECT_EQ(c.Type("wrong horse"),
            "\033[31mThat is not your password. Your password has not been changed.\n" + prompt);
  EXPECT_NE(c.Type("LOOK").find("The square"), std::string::npos) << "back to commands";
  c.Type("PASSWORD");
  EXPECT_EQ(c.Type(password), "Enter a new password or just press enter to cancel:\n" + prompt);
  EXPECT_EQ(c.Type("tiny"),
            "\033[31mPassword is too short. Needs to be 10 characters or longer.\n" + prompt +
                "Enter a new password or just press enter to cancel:\n" + prompt);
  c.Type("battery staple");
  EXPECT_NE(c.Type("battery stable").find("Passwords do not match, please try again."),
            std::string::npos);
  c.Type("battery staple");
  const auto done = c.Type("battery staple");
  EXPECT_NE(done.find("Your password has been changed."), std::string::npos) << done;
  EXPECT_NE(done.find("You have been saved."), std::string::npos) << done;
  c.Type("QUIT");
  c.f->Close();

  Connection old, fresh;
  EXPECT_NE(old.Login().find("incorrect"), std::string::npos);
  EXPECT_NE(fresh.Login("battery staple").find("Welcome back Ann!"), std::string::npos);
}

TEST_F(ComingBackTest, ColourOffIsKeptInThePlayerFile) {
  {
    Connection c;
    c.Login();
    c.Type("1");
    c.Type("COLOUR OFF");
    EXPECT_EQ(c.Type("QUIT").find('\033'), std::string::npos);
    c.f->Close();
  }
  std::ifstream in(dir.path / "players" / (AccountHash(id) + ".ykd"));
  const auto jar = recordjar::Read(in, "description");
  ASSERT_FALSE(jar.empty());
  EXPECT_EQ(jar.front().at("COLOUR"), "OFF");
  Connection c;
  EXPECT_EQ(c.Login(),
            "Welcome back Ann!\n\n  Main Menu\n  ---------\n\n  1. Enter game\n  0. Quit\n\nSelect "
            "an option:\n>");
}

// With Login.Resume the character enters where its file says it stood,
// unless that location is gone or vetoes ENTER; then at the start.
TEST(ResumeTest, EntersTheSavedLocationWhenItStillExistsAndCanBeEntered) {
  config::testing::TempDir dir;
  config::testing::ResetSettings();
  attr::RegisterMarshalers();
  config::Server.DataDir = dir.path.string();
  config::Login.Resume = true;
  std::filesystem::create_directories(dir.path / "players");
  dir.Write("zones/test.ykd",
            "Zone: Test\n Ref: TEST\n%%\nRef: HALL\nName: The Hall\nExits: N→STUDY\nStart:\n%%\n"
            "Ref: STUDY\nName: The Study\nExits: S→HALL\n%%\n"
            "  Ref: VAULT\n Name: The Vault\nExits: S→HALL\nVetoes: ENTER→Sealed.\n");
  zones::Load();
  const struct {
    std::string location, want;
  } cases[] = {
      {"TEST:STUDY", "The Study"},
      {"test:study", "The Study"},
      {"TEST:VAULT", "The Hall"},
      {"TEST:GONE", "The Hall"},
      {"", "The Hall"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const auto hash = AccountHash(id);
    dir.Write("players/" + hash + ".ykd",
              "Account: " + hash + "\nPassword: " + Base64URL(PasswordDigest("pepper", password)) +
                  "\nSalt: pepper\n" +
                  (c.location.empty() ? "" : "Location: " + c.location + "\n") + "%%\n" + annFile);
    auto out = std::make_shared<cmd::testing::Recorder>();
    Frontend f(logging::NewConn(1), out);
    f.Parse("");
    f.Parse(id);
    f.Parse(password);
    out->Take();
    f.Parse("1");
    const auto arrived = out->Take();
    EXPECT_EQ(arrived.find("\033[36m" + c.want), 0u) << arrived;
    f.Parse("QUIT");
    f.Close();
  }
  zones::Reset();
  config::testing::ResetSettings();
}

}  // namespace
}  // namespace frontend
