// SAVE and QUIT: the player file holds the account, the character and what
// it may keep; a failed save keeps the old file; QUIT gives the world's
// objects back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "attr/event_testing.h"
#include "cmd/handler.h"
#include "cmd/play.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "players/kept.h"
#include "recordjar/decode.h"

namespace cmd {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::green;
using ::testing::Not;
using testing::prompt;
using testing::red;
using testing::reset;
using testing::World;
using testing::yellow;

constexpr std::string_view hash = "0123456789abcdef0123456789abcdef";

class SaveTest : public attr::EventTest {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  testing::Player ann = World::NewPlayer("Ann", hall);
  std::shared_ptr<attr::Thing> bag = World::Item("a bag", {"BAG"}, {attr::NewInventory()});
  std::shared_ptr<attr::Thing> coin = World::Item("a coin", {"COIN"});
  std::shared_ptr<attr::Thing> lamp = World::Item("a lamp", {"LAMP"});  // the world's
  std::string savedDataDir = config::Server.DataDir;
  fs::path dir;

  void SetUp() override {
    EventTest::SetUp();
    char temp[] = "/tmp/cmd-save-XXXXXX";
    ASSERT_NE(mkdtemp(temp), nullptr);
    dir = temp;
    fs::create_directory(dir / "players");
    config::Server.DataDir = dir.string();
    attr::FindPlayer(ann.thing)->GetAccount().Set(std::string(hash), "digest", "salt", {});
    // Ann carries a bag of her own with a coin in it, and a lamp of the hall's.
    World::Place(lamp, hall);
    auto inv = attr::FindInventory(hall);
    inv->Lock();
    lamp->SetOrigins();
    inv->Move(lamp, attr::FindInventory(ann.thing));
    inv->Unlock();
    World::Place(bag, ann.thing);
    World::Place(coin, bag);
  }
  void TearDown() override {
    config::Server.DataDir = savedDataDir;
    fs::remove_all(dir);
    EventTest::TearDown();
  }
  fs::path file() const { return dir / "players" / (std::string(hash) + ".ykd"); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

std::vector<std::string> inventoryOf(const recordjar::Record& r) {
  auto it = r.find("INVENTORY");
  return it == r.end() ? std::vector<std::string>{} : recordjar::decode::KeywordList(it->second);
}

TEST_F(SaveTest, WritesTheAccountTheCharacterAndWhatItKeeps) {
  EXPECT_EQ(testing::Type(ann, "SAVE"), green + "You have been saved.\n" + std::string(prompt));
  std::ifstream in(file());
  const auto jar = recordjar::Read(in, "description");
  ASSERT_EQ(jar.size(), 4u);
  EXPECT_EQ(recordjar::decode::String(jar[0].at("ACCOUNT")), hash);
  EXPECT_EQ(recordjar::decode::Keyword(jar[1].at("REF")), ann.thing->UID());
  EXPECT_EQ(recordjar::decode::Keyword(jar[2].at("REF")), bag->UID());
  EXPECT_EQ(recordjar::decode::Keyword(jar[3].at("REF")), coin->UID());
  EXPECT_THAT(inventoryOf(jar[1]), ElementsAre(bag->UID()));  // not the lamp
  EXPECT_THAT(inventoryOf(jar[2]), ElementsAre(coin->UID()));
  EXPECT_EQ(read(file()).find(lamp->UID()), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "players" / (std::string(hash) + ".tmp")));
}

TEST_F(SaveTest, AFailedSaveKeepsTheOldFile) {
  EXPECT_EQ(testing::Type(ann, "SAVE"), green + "You have been saved.\n" + std::string(prompt));
  const auto before = read(file());
  const auto oops =
      red + "Oops! There was an error saving. Please notify admin.\n" + std::string(prompt);

  // Even root cannot create the temporary file where a directory stands.
  const auto tmp = dir / "players" / (std::string(hash) + ".tmp");
  fs::create_directory(tmp);
  EXPECT_EQ(testing::Type(ann, "SAVE"), oops);
  EXPECT_EQ(read(file()), before);
  fs::remove(tmp);

  // Nor inside a players "directory" that is a plain file.
  fs::remove_all(dir / "players");
  std::ofstream(dir / "players") << "not a directory";
  EXPECT_EQ(testing::Type(ann, "SAVE"), oops);
  EXPECT_EQ(read(dir / "players"), "not a directory");
}

TEST_F(SaveTest, SetPermissionsGivesThePlayerFileMode0660) {
  const auto savedPermissions = config::Server.SetPermissions;
  const auto savedMask = ::umask(022);
  const struct {
    bool set;
    mode_t want;
  } cases[] = {{true, 0660}, {false, 0644}};
  for (const auto& c : cases) {
    config::Server.SetPermissions = c.set;
    fs::remove(file());
    EXPECT_EQ(testing::Type(ann, "SAVE"), green + "You have been saved.\n" + std::string(prompt));
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.want) << c.set;
  }
  ::umask(savedMask);
  config::Server.SetPermissions = savedPermissions;
}

TEST_F(SaveTest, SomethingThatIsNoPlayerIsBeyondSaving) {
  state s(lamp);
  s.msg.Allocate(nullptr, s.locks);
  save::process(s);
  EXPECT_EQ(s.msg.Actor->Text(), red + "You are beyond saving.");
  EXPECT_FALSE(s.ok);
}

TEST_F(SaveTest, QuitGivesTheWorldsObjectsBackAndKeepsTheBag) {
  auto bob = World::NewPlayer("Bob", hall);
  auto key = World::Item("a key", {"KEY"});  // the hall's, carried in Ann's bag
  World::Place(key, hall);
  auto inv = attr::FindInventory(hall);
  inv->Lock();
  key->SetOrigins();
  inv->Move(key, attr::FindInventory(bag));
  inv->Unlock();

  EXPECT_EQ(Parse(ann.thing, "QUIT"), "QUIT");
  // The lamp came first, the bag second; no prompt follows the last line.
  EXPECT_EQ(ann.out->Take(), yellow + "You junk a lamp.\n" + yellow + "You junk a key.\n" + green +
                                 "You have been saved.\n" + green +
                                 "You leave this world behind.\n");
  EXPECT_EQ(bob.out->Take(),
            reset + "\n" + yellow +
                "Ann gives a strangled cry of 'Bye Bye', slowly fades away and is gone.\n" +
                std::string(prompt));
  EXPECT_THAT(attr::FindInventory(ann.thing)->Contents(), ElementsAre(bag));
  EXPECT_THAT(attr::FindInventory(bag)->Contents(), ElementsAre(coin));
  EXPECT_THAT(inv->Disabled(), Contains(lamp));
  EXPECT_THAT(inv->Disabled(), Contains(key));
  EXPECT_THAT(inv->Contents(), Not(Contains(ann.thing)));
  EXPECT_THAT(inv->Disabled(), Not(Contains(ann.thing)));
  std::ifstream in(file());
  EXPECT_EQ(recordjar::Read(in, "description").size(), 4u);
}

TEST_F(SaveTest, WithQuitGoesBackQuitSaysEachWorldObjectGoesBackWhereItBelongs) {
  config::Commands.QuitGoesBack = true;
  auto creel = World::Item("a wicker creel", {"CREEL"});  // the hall's, in Ann's bag
  World::Place(creel, hall);
  auto inv = attr::FindInventory(hall);
  inv->Lock();
  creel->SetOrigins();
  inv->Move(creel, attr::FindInventory(bag));
  inv->Unlock();

  EXPECT_EQ(Parse(ann.thing, "QUIT"), "QUIT");
  config::Commands = {};
  EXPECT_EQ(ann.out->Take(), yellow + "The lamp goes back where it belongs.\n" + yellow +
                                 "The wicker creel goes back where it belongs.\n" + green +
                                 "You have been saved.\n" + green +
                                 "You leave this world behind.\n");
  EXPECT_THAT(inv->Disabled(), Contains(creel));
}

// A save that fails keeps a player who typed QUIT in the world with all
// they carry; one whose connection ends leaves, the file kept for later.
TEST_F(SaveTest, AFailedSaveAtQuitKeepsThePlayerInTheWorld) {
  fs::remove_all(dir / "players");
  std::ofstream(dir / "players") << "not a directory";
  EXPECT_EQ(Parse(ann.thing, "QUIT"), "QUIT");
  EXPECT_EQ(ann.out->Take(), yellow + "You junk a lamp.\n" + red +
                                 "Oops! There was an error saving. Please notify admin.\n" + red +
                                 "You stay in the world, as your character could not be saved. Try "
                                 "QUIT again in a while.\n" +
                                 std::string(prompt));
  auto inv = attr::FindInventory(hall);
  EXPECT_THAT(inv->Contents(), Contains(ann.thing));
  EXPECT_THAT(attr::FindInventory(ann.thing)->Contents(), ElementsAre(bag));

  EXPECT_FALSE(Leave(ann.thing));
  EXPECT_THAT(inv->Contents(), Not(Contains(ann.thing)));
  EXPECT_THAT(players::Unsaved(), ElementsAre("Ann"));
  ASSERT_TRUE(players::Kept(std::string(hash)));
  EXPECT_NE(players::Kept(std::string(hash))->find(coin->UID()), std::string::npos);

  fs::remove(dir / "players");
  fs::create_directory(dir / "players");
  EXPECT_THAT(players::SaveKept(), ::testing::IsEmpty());
  EXPECT_NE(read(file()).find(coin->UID()), std::string::npos);
}

// What the front end does after a line comes from the command, not its word.
TEST_F(SaveTest, ALineTypedInTheGameSaysWhatTheFrontEndDoesNext) {
  auto bob = World::NewPlayer("Bob", hall);
  attr::FindPlayer(bob.thing)->GetAccount().Set("fedcba9876543210fedcba9876543210", "digest",
                                                "salt", {});
  EXPECT_EQ(Play(ann.thing, "LOOK"), Next::play);
  EXPECT_EQ(Play(ann.thing, "PASSWORD"), Next::changePassword);
  fs::remove_all(dir / "players");
  std::ofstream(dir / "players") << "not a directory";
  EXPECT_EQ(Play(ann.thing, "QUIT"), Next::play) << "the save failed: Ann stays";
  EXPECT_FALSE(Save(ann.thing));
  fs::remove(dir / "players");
  fs::create_directory(dir / "players");
  EXPECT_TRUE(Save(ann.thing));
  EXPECT_TRUE(Leave(ann.thing)) << "saved as she left";
  EXPECT_EQ(Play(bob.thing, "QUIT"), Next::menu);
  EXPECT_TRUE(fs::exists(file()));
}

}  // namespace
}  // namespace cmd
