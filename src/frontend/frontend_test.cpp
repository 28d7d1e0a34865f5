#include "frontend/frontend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "attr/start.h"
#include "cmd/testing.h"
#include "config/testing.h"
#include "frontend/crypto.h"
#include "logging/log.h"
#include "recordjar/recordjar.h"
#include "stats/players.h"

namespace frontend {
namespace {

using namespace std::chrono_literals;

const std::string prompt = "\033[35m>", red = "\033[31m", yellow = "\033[33m", green = "\033[32m",
                  reset = "\033[0m";
const std::string accountQuestion =
    "Enter your account ID or just press enter to create a new account, enter QUIT to leave the "
    "server:";
const std::string menu =
    "\n  Main Menu\n  ---------\n\n  1. Enter game\n  0. Quit\n\nSelect an option:";
const std::string passwordQuestion =
    "Enter the password for your account ID or just press enter to cancel:";
const std::string incorrect =
    red + "Acount ID or password is incorrect.\n" + reset + "\n" + accountQuestion + "\n" + prompt;
const std::string tooSoon =
    red + "Too many failed logins just now. Please wait a moment and try again.\n" + reset + "\n" +
    accountQuestion + "\n" + prompt;

std::string welcomeBack(const std::string& name) {
  return green + "Welcome back " + name + "!" + reset + "\n" + menu + "\n" + prompt;
}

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

  // Creates the account `id` with password `password` and character `name`;
  // answers what the gender answer `gender` brought.
  std::string Create(Connection& c, const std::string& id, const std::string& password,
                     const std::string& name, const std::string& gender = "m") {
    c.Type("");
    c.Type("");
    c.Type(id);
    c.Type(password);
    c.Type(password);
    c.Type(name);
    return c.Type(gender);
  }

  // The throttle is process-wide: each test of it guesses its own accounts
  // from its own address.
  const std::string host = "192.0.2.7";
  // A new connection from `host`, greeted.
  std::unique_ptr<Connection> From(const std::string& from) {
    auto c = std::make_unique<Connection>();
    c->f = std::make_unique<Frontend>(logging::NewConn(7), c->out, from);
    c->Type("");
    return c;
  }

  // Logs in from the account question; answers what the password brought.
  static std::string Login(Connection& c, const std::string& id, const std::string& password) {
    c.Type(id);
    return c.Type(password);
  }

  // Writes the player file of `id` by hand: the account record (password
  // `password`, salt "pepper") followed by `records`.
  void WriteAccount(const std::string& id, const std::string& password,
                    const std::string& records) {
    const auto hash = AccountHash(id);
    dir.Write("players/" + hash + ".ykd",
              "Account: " + hash + "\nPassword: " + Base64URL(PasswordDigest("pepper", password)) +
                  "\nSalt: pepper\n%%\n" + records);
  }

  recordjar::Jar ReadAccount(const std::string& id) {
    std::ifstream in(dir.path / "players" / (AccountHash(id) + ".ykd"));
    return recordjar::Read(in, "description");
  }

  // Logs in to a hand-written file of the character Ann with `records` and
  // enters the game on `c`; answers the character standing in the square.
  std::shared_ptr<has::Thing> EnterAs(Connection& c, const std::string& records) {
    WriteAccount("ann@example.org", "correct horse", records);
    c.Type("");
    EXPECT_EQ(Login(c, "ann@example.org", "correct horse"), welcomeBack("Ann"));
    c.Type("1");
    for (auto& t : attr::FindInventory(square)->Contents()) {
      if (attr::FindName(t)->GetName("") == "Ann") return t;
    }
    return nullptr;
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
  EXPECT_NE(
      explain.find("Enter text to use for your new account ID or just press enter to cancel:"),
      std::string::npos);
  EXPECT_EQ(c.Type("short"),
            red + "Account ID is too short. Needs to be 10 characters or longer.\n" + reset +
                "\nEnter text to use for your new account ID or just press enter to cancel:\n" +
                prompt);
  c.Type("ann@example.org");
  EXPECT_NE(c.Type("tiny").find("Password is too short. Needs to be 10 characters or longer."),
            std::string::npos);
  c.Type("correct horse");
  EXPECT_NE(c.Type("wrong horse!").find("Passwords do not match, please try again."),
            std::string::npos);
  c.Type("correct horse");
  EXPECT_EQ(c.Type("correct horse"),
            reset + "Enter a name for your character or just press enter to cancel:\n" + prompt);
  EXPECT_NE(c.Type("Al").find("The name 'Al' is too short."), std::string::npos);
  EXPECT_EQ(c.Type("An na"),
            red +
                "A character's name must only contain the upper or lower cased letters 'a' through "
                "'z'. Using "
                "other letters, such as those with accents, will make it harder for other players "
                "to interact "
                "with you if they cannot type your character's name. \n" +
                reset + "\nEnter a name for your character or just press enter to cancel:\n" +
                prompt);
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
  EXPECT_EQ(c.Type("   "), yellow + "Account creation cancelled.\n" + reset + "\n" +
                               accountQuestion + "\n" + prompt);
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
  EXPECT_EQ(
      c.Type("ann@example.org"),
      reset + "Enter the password for your account ID or just press enter to cancel:\n" + prompt);
  EXPECT_EQ(c.Type("wrong horse"), incorrect);
  c.Type("nobody at all");
  EXPECT_EQ(c.Type("correct horse"), incorrect);
  c.Type("ann@example.org");
  EXPECT_EQ(c.Type("correct horse"), welcomeBack("Ann"));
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

TEST_F(FrontendTest, AccountIdsDifferingInCaseAreDifferentAccounts) {
  Connection c, d;
  Create(c, "ann@example.org", "correct horse", "Ann");
  EXPECT_NE(Create(d, "ANN@example.org", "other horse", "Bea").find("Welcome Bea!"),
            std::string::npos);
  EXPECT_TRUE(
      std::filesystem::exists(dir.path / "players" / (AccountHash("ann@example.org") + ".ykd")));
  EXPECT_TRUE(
      std::filesystem::exists(dir.path / "players" / (AccountHash("ANN@example.org") + ".ykd")));
  Connection e;
  e.Type("");
  EXPECT_EQ(Login(e, "Ann@example.org", "correct horse"), incorrect);
}

TEST_F(FrontendTest, QuitAtThePasswordQuestionIsAPassword) {
  config::Login.PasswordLength = 4;
  {
    Connection c;
    Create(c, "quitting account", "QUIT", "Quinn");
  }
  Connection c;
  c.Type("");
  EXPECT_EQ(Login(c, "quitting account", "quit"), incorrect);
  EXPECT_EQ(Login(c, "quitting account", "QUIT"), welcomeBack("Quinn"));
}

TEST_F(FrontendTest, LoginRebuildsTheCharacterWithWhatItCarries) {
  // No PLAYER among the aliases, and an inventory naming a Ref without a record.
  Connection c;
  auto ann =
      EnterAs(c,
              "Ref: ANN\nName: Ann\nAliases: ANN\nInventory: BAG GHOST\n\nAn adventurer.\n%%\n"
              "Ref: BAG\nName: a bag\nAliases: BAG\nInventory: COIN\n%%\n"
              "Ref: COIN\nName: a coin\nAliases: COIN\n");
  ASSERT_TRUE(ann);
  auto aliases = attr::FindAlias(ann);
  EXPECT_TRUE(aliases->HasAlias("ANN"));
  EXPECT_TRUE(aliases->HasAlias("PLAYER"));
  auto carried = attr::FindInventory(ann)->Contents();
  ASSERT_EQ(carried.size(), 1u);
  EXPECT_EQ(attr::FindName(carried[0])->GetName(""), "a bag");
  auto inBag = attr::FindInventory(carried[0])->Contents();
  ASSERT_EQ(inBag.size(), 1u);
  EXPECT_EQ(attr::FindName(inBag[0])->GetName(""), "a coin");
}

TEST_F(FrontendTest, InventoriesThatHoldThemselvesAreNotFollowed) {
  // The character listed in its own inventory, a bag in itself and in a box
  // as well, a box in the bag: each Thing is placed once, never inside itself.
  Connection c;
  auto ann = EnterAs(c,
                     "Ref: ANN\nName: Ann\nInventory: ANN BAG\n%%\n"
                     "Ref: BAG\nName: a bag\nInventory: ANN BAG BOX\n%%\n"
                     "Ref: BOX\nName: a box\nInventory: BAG\n");
  ASSERT_TRUE(ann);
  auto carried = attr::FindInventory(ann)->Contents();
  ASSERT_EQ(carried.size(), 1u);
  auto inBag = attr::FindInventory(carried[0])->Contents();
  ASSERT_EQ(inBag.size(), 1u);
  EXPECT_EQ(attr::FindName(inBag[0])->GetName(""), "a box");
  EXPECT_TRUE(attr::FindInventory(inBag[0])->Contents().empty());
}

TEST_F(FrontendTest, ACorruptPlayerFileGetsTheAdminMessage) {
  WriteAccount("ann@example.org", "correct horse", "");
  Connection c;
  c.Type("");
  logging::Capture cap;
  EXPECT_EQ(Login(c, "ann@example.org", "correct horse"),
            red + "Sorry, there is a problem with your account, please contact the admins.\n" +
                reset + "\n" + accountQuestion + "\n" + prompt);
  EXPECT_TRUE(
      cap.Contains("[7] Account file corrupted: " + AccountHash("ann@example.org") + ".ykd"));
}

// Bags nested `depth` deep in the character Ann, in file order (or, with
// `reversed`, each bag's record before the record of the bag holding it).
std::string nestedBags(int depth, bool reversed = false) {
  std::vector<std::string> records{"Ref: ANN\nName: Ann\nInventory: B1\n"};
  for (int i = 1; i <= depth; ++i) {
    records.push_back("Ref: B" + std::to_string(i) + "\nName: a bag\nInventory: B" +
                      std::to_string(i + 1) + "\n");
  }
  if (reversed) std::reverse(records.begin() + 1, records.end());
  std::string file;
  for (const auto& r : records) file += (file.empty() ? "" : "%%\n") + r;
  return file;
}

TEST_F(FrontendTest, BagsNestedDeeperThanTheLimitAreRefused) {
  config::Inventory.MaxDepth = 3;
  const std::string admins =
      red + "Sorry, there is a problem with your account, please contact the admins.\n" + reset +
      "\n" + accountQuestion + "\n" + prompt;
  const auto hash = AccountHash("ann@example.org");
  const struct {
    const char* name;
    std::string records;
    std::string want, logged;
  } cases[] = {
      {"at the limit", nestedBags(3), welcomeBack("Ann"), "Account login: "},
      {"one deeper", nestedBags(4), admins,
       "[7] [Record 4] Inventory nested deeper than 3 levels: " + hash + ".ykd"},
      // Each chain is short on its own; the record that joins them is named.
      {"one deeper, out of order", nestedBags(4, true), admins,
       "[7] [Record 5] Inventory nested deeper than 3 levels: " + hash + ".ykd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAccount("ann@example.org", "correct horse", c.records);
    const auto things = attr::ThingCount();
    Connection conn;
    conn.Type("");
    logging::Capture cap;
    EXPECT_EQ(Login(conn, "ann@example.org", "correct horse"), c.want);
    EXPECT_TRUE(cap.Contains(c.logged));
    conn.f->Close();
    EXPECT_EQ(attr::ThingCount(), things);
  }
  // A refused file leaves the account free.
  WriteAccount("ann@example.org", "correct horse", nestedBags(2));
  Connection conn;
  conn.Type("");
  EXPECT_EQ(Login(conn, "ann@example.org", "correct horse"), welcomeBack("Ann"));
}

// Linking 30,000 bags took 22 s, and copying them overflowed the stack.
TEST_F(FrontendTest, ThirtyThousandNestedBagsAreRefusedAtOnce) {
  WriteAccount("ann@example.org", "correct horse", nestedBags(30000));
  Connection c;
  c.Type("");
  logging::Capture cap;
  EXPECT_NE(
      Login(c, "ann@example.org", "correct horse").find("there is a problem with your account"),
      std::string::npos);
  EXPECT_TRUE(cap.Contains("[Record 65] Inventory nested deeper than 64 levels: "));
}

// A minute of guesses used to hold back everyone on the guesser's address
// for two; the pause is now the guessed account's, from any address.
TEST_F(FrontendTest, AFailedLoginPausesTheAccountsNextPasswordNotTheAddress) {
  WriteAccount("cat@example.org", "correct horse", "Ref: CAT\nName: Cat\n");
  WriteAccount("bob@example.org", "bob's password", "Ref: BOB\nName: Bob\n");
  auto c = From("192.0.2.8");
  c->Type("cat@example.org");
  const auto failed = std::chrono::steady_clock::now();
  EXPECT_EQ(c->Type("wrong horse"), incorrect);
  EXPECT_EQ(c->f->NotBefore(), std::chrono::steady_clock::time_point{}) << "the account question";
  c->Type("cat@example.org");
  EXPECT_GE(c->f->NotBefore(), failed + 1s);
  auto d = From("198.51.100.1");
  d->Type("cat@example.org");
  EXPECT_GE(d->f->NotBefore(), failed + 1s) << "from anywhere";
  // A password typed before the pause is over is not checked.
  EXPECT_EQ(d->Type("correct horse"), tooSoon);
  auto bob = From("192.0.2.8");
  bob->Type("bob@example.org");
  EXPECT_EQ(bob->f->NotBefore(), std::chrono::steady_clock::time_point{});
  EXPECT_EQ(bob->Type("bob's password"), welcomeBack("Bob"));
}

TEST_F(FrontendTest, TheFifthFailureInARowForAnAccountClosesFromAnyAddress) {
  WriteAccount("ann@example.org", "correct horse", "Ref: ANN\nName: Ann\n");
  config::Server.LogClient = true;
  config::Login.FailDelay = 0s;
  logging::Capture cap;
  auto c = From(host);
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Login(*c, "ann@example.org", "wrong horse"), incorrect);
  }
  c->Type("ann@example.org");
  c->f->Parse("wrong horse");
  EXPECT_EQ(c->out->Take(), red + "Acount ID or password is incorrect.\n" + reset + "\n" + prompt);
  EXPECT_EQ(c->f->Parse("ann@example.org"), ClosedError());
  const auto hash = AccountHash("ann@example.org");
  EXPECT_TRUE(cap.Contains("[7] Login failure for " + hash + ".ykd from 192.0.2.7"));
  // Reconnecting, from anywhere, does not start the count again.
  auto d = From("198.51.100.1");
  d->Type("ann@example.org");
  EXPECT_EQ(d->f->Parse("wrong horse"), ClosedError());
  // The right password clears the count.
  auto e = From(host);
  EXPECT_EQ(Login(*e, "ann@example.org", "correct horse"), welcomeBack("Ann"));
  e->f->Close();
  auto g = From(host);
  EXPECT_EQ(Login(*g, "ann@example.org", "wrong horse"), incorrect);
  EXPECT_EQ(g->f->Parse("ann@example.org"), std::error_code());
}

// Logging in to an account of one's own between guesses used to start the
// address's count again: 46 guesses a minute instead of 10.
TEST_F(FrontendTest, ALoginOfTheGuessersOwnDoesNotStartTheGuessedAccountsCountAgain) {
  WriteAccount("dan@example.org", "correct horse", "Ref: DAN\nName: Dan\n");
  WriteAccount("mallory@example.org", "mallory's own", "Ref: MAL\nName: Mallory\n");
  config::Login.FailDelay = 0s;
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    auto guess = From("192.0.2.9");
    Login(*guess, "dan@example.org", "guess " + std::to_string(i));
    EXPECT_EQ(guess->f->Parse("x") == ClosedError(), i == 5) << "closed";
    auto own = From("192.0.2.9");
    EXPECT_EQ(Login(*own, "mallory@example.org", "mallory's own"), welcomeBack("Mallory"));
  }
}

// A player file with the older SHA-512 digest logs in unchanged; the login
// writes it again with the scrypt form, every other field as it was.
TEST_F(FrontendTest, AnOldPlayerFileLogsInAndItsPasswordIsRenewed) {
  const auto hash = AccountHash("ann@example.org");
  dir.Write("players/" + hash + ".ykd",
            "Account: " + hash +
                "\nPassword: " + Base64URL(PasswordDigest("pepper", "correct horse")) +
                "\nSalt: pepper\nCreated: 2020-01-02 03:04:05 +0000 UTC\nLocation: TEST:HALL\n"
                "Colour: OFF\n%%\nRef: ANN\nName: Ann\nInventory: COIN\n\nAn adventurer.\n%%\n"
                "Ref: COIN\nName: a coin\n");
  auto before = ReadAccount("ann@example.org");
  logging::Capture cap;
  {
    Connection c;
    c.Type("");
    EXPECT_EQ(Login(c, "ann@example.org", "correct horse").find("Welcome back Ann!"), 0u);
  }
  EXPECT_TRUE(cap.Contains("[7] Password renewed: " + hash + ".ykd"));
  auto after = ReadAccount("ann@example.org");
  ASSERT_EQ(after.size(), 3u);
  EXPECT_TRUE(PasswordMatches(after[0]["PASSWORD"], "pepper", "correct horse"));
  EXPECT_FALSE(Outdated(after[0]["PASSWORD"]));
  after[0]["PASSWORD"] = before[0]["PASSWORD"];
  EXPECT_EQ(after, before);
  logging::Capture again;
  Connection d;
  d.Type("");
  EXPECT_EQ(Login(d, "ann@example.org", "correct horse").find("Welcome back Ann!"), 0u);
  EXPECT_FALSE(again.Contains("Password renewed"));
}

// 3,047 accounts a minute from one address used to be created.
TEST_F(FrontendTest, AccountsCreatedFromOneAddressAreLimitedPerHour) {
  const auto refused = red +
                       "Too many accounts have been created from your address. Please try again "
                       "later.\n" +
                       reset + "\n" + accountQuestion + "\n" + prompt;
  config::Login.AccountsPerHour = 2;
  const std::string from = "192.0.2.10";
  // From the account question to the gender answer.
  auto create = [](Connection& c, const std::string& id) {
    for (const auto& line : {std::string(), id, std::string("correct horse"),
                             std::string("correct horse"), std::string("Ann")}) {
      c.Type(line);
    }
    return c.Type("f");
  };
  for (int i = 1; i <= 2; ++i) {
    auto c = From(from);
    EXPECT_NE(create(*c, "quota account " + std::to_string(i)).find("Welcome Ann!"),
              std::string::npos);
  }
  auto c = From(from);
  EXPECT_EQ(c->Type(""), refused) << "at the start, before any question";
  // Connections that started before the limit was reached are refused at the end.
  config::Login.AccountsPerHour = 3;
  auto d = From(from), e = From(from);
  for (const auto* line : {"", "quota account 3", "correct horse", "correct horse", "Ann"}) {
    d->Type(line);
    e->Type(line == std::string("quota account 3") ? "quota account 4" : line);
  }
  EXPECT_NE(d->Type("f").find("Welcome Ann!"), std::string::npos);
  EXPECT_EQ(e->Type("f"), refused);
  EXPECT_FALSE(
      std::filesystem::exists(dir.path / "players" / (AccountHash("quota account 4") + ".ykd")));
  // Another address is not limited, nor anyone with the limit off.
  auto other = From("192.0.2.11");
  EXPECT_NE(other->Type("").find("Your account ID can be anything"), std::string::npos);
  config::Login.AccountsPerHour = 0;
  auto f = From(from);
  EXPECT_NE(f->Type("").find("Your account ID can be anything"), std::string::npos);
}

TEST_F(FrontendTest, LengthsAreCountedInBytes) {
  const std::string idQuestion =
      "Enter text to use for your new account ID or just press enter to cancel:";
  const std::string newPassword =
      "Enter a password to use for your account ID or just press enter to cancel:";
  Connection c;
  c.Type("");
  EXPECT_EQ(c.Type(""), reset +
                            "Your account ID can be anything you can remember: an email address, a "
                            "book title, a film title, "
                            "a quote. You can use upper and lower case characters, numbers and "
                            "symbols. The only restriction "
                            "is it has to be at least 10 characters long.\n\nThis is NOT your "
                            "character's name it is for your "
                            "account ID for logging in only.\n\n" +
                            idQuestion + "\n" + prompt);
  // Five two-byte letters are ten bytes: exactly Login.AccountLength.
  EXPECT_EQ(c.Type("\u00e9\u00e9\u00e9\u00e91"),
            red + "Account ID is too short. Needs to be 10 characters or longer.\n" + reset + "\n" +
                idQuestion + "\n" + prompt);
  EXPECT_EQ(c.Type("\u00e9\u00e9\u00e9\u00e9\u00e9"), reset + newPassword + "\n" + prompt);
  EXPECT_EQ(c.Type("123456789"),
            red + "Password is too short. Needs to be 10 characters or longer.\n" + reset + "\n" +
                newPassword + "\n" + prompt);
  EXPECT_EQ(
      c.Type("1234567890"),
      reset + "Enter your password again to confirm or just press enter to cancel:\n" + prompt);
}

TEST_F(FrontendTest, WithoutASaltTheDigestIsOfThePasswordAlone) {
  config::Login.SaltLength = 0;
  config::Login.PasswordLength = 3;
  Connection c;
  Create(c, "ann@example.org", "abc", "Ann");
  auto jar = ReadAccount("ann@example.org");
  ASSERT_EQ(jar.size(), 2u);
  EXPECT_EQ(jar[0]["SALT"], "");
  EXPECT_TRUE(PasswordMatches(jar[0]["PASSWORD"], "", "abc"));
  EXPECT_FALSE(Outdated(jar[0]["PASSWORD"]));
  Connection d;
  d.Type("");
  // The password matches; c still holds the account.
  EXPECT_NE(Login(d, "ann@example.org", "abc").find("Acount is already logged in."),
            std::string::npos);
  c.f->Close();
  EXPECT_EQ(Login(d, "ann@example.org", "abc"), welcomeBack("Ann"));
}

TEST_F(FrontendTest, GenderAnswersInAnyCase) {
  const struct {
    std::string answer, gender;
  } cases[] = {{"m", "MALE"}, {"Male", "MALE"}, {"FEMALE", "FEMALE"}, {"f", "FEMALE"}};
  for (const auto& [answer, gender] : cases) {
    Connection c;
    const std::string id = "account for " + answer;
    EXPECT_NE(Create(c, id, "correct horse", "Ann", answer).find(green + "\nWelcome Ann!" + reset),
              std::string::npos)
        << answer;
    auto jar = ReadAccount(id);
    ASSERT_EQ(jar.size(), 2u) << answer;
    EXPECT_EQ(jar[1]["GENDER"], gender);
  }
}

TEST_F(FrontendTest, AFailedFirstSaveCreatesNoAccount) {
  std::filesystem::remove_all(dir.path / "players");
  Connection c;
  logging::Capture cap;
  const auto things = attr::ThingCount();
  auto out = Create(c, "ann@example.org", "correct horse", "Ann");
  EXPECT_NE(out.find(red + "Oops! There was an error saving. Please notify admin."),
            std::string::npos)
      << out;
  const auto tail = red + "Your account could not be created. Please try again later.\n" + reset +
                    "\n" + accountQuestion + "\n" + prompt;
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_EQ(out.find("Welcome"), std::string::npos) << out;
  EXPECT_TRUE(cap.Contains("Error saving player: "));
  EXPECT_TRUE(cap.Contains("[7] New account not created, first save failed: " +
                           AccountHash("ann@example.org") + ".ykd"));
  EXPECT_EQ(attr::ThingCount(), things);
  // The ID is free again: once the disk takes files, the same ID is created.
  std::filesystem::create_directories(dir.path / "players");
  Connection d;
  EXPECT_EQ(Create(d, "ann@example.org", "correct horse", "Ann").find("The account ID"),
            std::string::npos);
  EXPECT_TRUE(
      std::filesystem::exists(dir.path / "players" / (AccountHash("ann@example.org") + ".ykd")));
}

TEST_F(FrontendTest, ClosingInTheMenuFreesThePlayerWithoutQuit) {
  Connection c;
  Create(c, "ann@example.org", "correct horse", "Ann");
  const auto things = attr::ThingCount();
  logging::Capture cap;
  c.out->Take();
  c.f->Close();
  EXPECT_EQ(c.out->Take(), "");
  EXPECT_FALSE(cap.Contains("Player saved"));
  EXPECT_EQ(attr::ThingCount(), things - 1);
}

TEST_F(FrontendTest, CloseRunsOnce) {
  Connection c;
  Create(c, "ann@example.org", "correct horse", "Ann");
  c.f->Close();
  Connection d;
  d.Type("");
  EXPECT_EQ(Login(d, "ann@example.org", "correct horse"), welcomeBack("Ann"));
  // A second Close must not release the account that d now holds.
  c.f->Close();
  Connection e;
  e.Type("");
  EXPECT_NE(Login(e, "ann@example.org", "correct horse").find("Acount is already logged in."),
            std::string::npos);
}

TEST_F(FrontendTest, TheConnectionsLogLinesCarryItsNumber) {
  logging::Capture cap;
  {
    Connection c;
    Create(c, "ann@example.org", "correct horse", "Ann");
  }
  Connection c;
  c.Type("");
  Login(c, "nobody at all", "correct horse");
  Login(c, "ann@example.org", "wrong horse");
  Login(c, "ann@example.org", "correct horse");
  int own = 0;
  for (const auto& line : cap.Lines()) {
    if (line.rfind("Player saved: ", 0) == 0) continue;  // the save command's own line
    EXPECT_EQ(line.rfind("[7] ", 0), 0u) << line;
    ++own;
  }
  EXPECT_EQ(own, 4);  // created, opening failed, password invalid, login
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

TEST(CryptoTest, StoredPasswordsOfBothKindsAreToldApart) {
  // scrypt of an empty password and salt, N = 16, r = 1, p = 1 (RFC 7914).
  const std::vector<unsigned char> vector = {
      0x77, 0xd6, 0x57, 0x62, 0x38, 0x65, 0x7b, 0x20, 0x3b, 0x19, 0xca, 0x42, 0xc1,
      0x8a, 0x04, 0x97, 0xf1, 0x6b, 0x48, 0x44, 0xe3, 0x07, 0x4a, 0xe8, 0xdf, 0xdf,
      0xfa, 0x3f, 0xed, 0xe2, 0x14, 0x42, 0xfc, 0xd0, 0x06, 0x9d, 0xed, 0x09, 0x48,
      0xf8, 0x32, 0x6a, 0x75, 0x3a, 0x0f, 0xc8, 0x1f, 0x17, 0xe8, 0xd3, 0xe0, 0xfb,
      0x2e, 0x0d, 0x36, 0x28, 0xcf, 0x35, 0xe2, 0x0c, 0x38, 0xd1, 0x89, 0x06};
  const auto known = "$scrypt$ln=4,r=1,p=1$" + Base64URL(vector);
  EXPECT_TRUE(PasswordMatches(known, "", ""));
  EXPECT_FALSE(PasswordMatches(known, "", "x"));
  EXPECT_FALSE(PasswordMatches(known, "x", ""));
  EXPECT_TRUE(Outdated(known)) << "a cost other than the one made now";

  const auto sha = Base64URL(PasswordDigest("pepper", "correct horse"));
  EXPECT_TRUE(PasswordMatches(sha, "pepper", "correct horse"));
  EXPECT_FALSE(PasswordMatches(sha, "pepper", "wrong horse"));
  EXPECT_TRUE(Outdated(sha));

  const auto stored = StoredPassword("pepper", "correct horse");
  EXPECT_EQ(stored.rfind("$scrypt$ln=14,r=8,p=1$", 0), 0u);
  EXPECT_EQ(stored.size(), 22u + 88u);
  EXPECT_NE(stored, StoredPassword("salt", "correct horse"));
  EXPECT_TRUE(PasswordMatches(stored, "pepper", "correct horse"));
  EXPECT_FALSE(PasswordMatches(stored, "pepper", "correct horsf"));
  EXPECT_FALSE(Outdated(stored));

  // Damaged values and costs past the bounds never match (and never run).
  const std::string key = stored.substr(22);
  for (const std::string& bad :
       {"$scrypt$" + key, "$scrypt$ln=14,r=8$" + key, "$scrypt$ln=14,r=8,p=1" + key,
        "$scrypt$ln=30,r=8,p=1$" + key, "$scrypt$ln=20,r=8,p=1$" + key,
        "$scrypt$ln=14,r=8,p=9$" + key, "$scrypt$ln=x,r=8,p=1$" + key, std::string()}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(PasswordMatches(bad, "pepper", "correct horse"));
  }
}

// A front end taken over resumes the stage it was handed over at, and never
// logs anyone in whose account it cannot claim.
TEST_F(FrontendTest, HandedOverInTheMenuResumesThereAndNeverLogsInWithoutAPlayerFile) {
  const auto greeting = reset + "Hello!\n" + accountQuestion + "\n" + prompt;
  Connection c;
  Create(c, "ann@example.org", "correct horse", "Ann");
  const auto kept = c.f->HandOver();
  const auto hash = AccountHash("ann@example.org");
  EXPECT_EQ(kept, (recordjar::Record{{"STAGE", "menu"}, {"ACCOUNT", hash}}));
  EXPECT_TRUE(c.f->HandOver().empty()) << "a closed front end keeps nothing";

  auto resumed = [&](const recordjar::Record& r) {
    auto out = std::make_shared<cmd::testing::Recorder>();
    auto f = std::make_unique<Frontend>(logging::NewConn(8), out, std::string(), r);
    f->Parse("");
    return std::make_pair(out->Take(), std::move(f));
  };
  const recordjar::Record refused[] = {
      {},
      {{"STAGE", "game"}, {"ACCOUNT", AccountHash("nobody at all")}},
      {{"STAGE", "menu"}, {"ACCOUNT", ""}},
      {{"STAGE", "lobby"}, {"ACCOUNT", hash}},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(testing::PrintToString(r));
    EXPECT_EQ(resumed(r).first, greeting);
  }
  auto [seen, ann] = resumed(kept);
  EXPECT_EQ(seen, yellow + "The world has been rebooted." + reset + "\n" + menu + "\n" + prompt);
  EXPECT_EQ(resumed(kept).first, greeting) << "the account is in use by the first resumed";
}

}  // namespace
}  // namespace frontend
