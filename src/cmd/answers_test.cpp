// A zone's own verbs, topics, reactions and locks, loaded from a small zone
// file as the server loads the shipped world, checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "attr/find.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "players/file.h"
#include "players/read.h"
#include "recordjar/recordjar.h"
#include "zones/zones.h"

namespace cmd {
namespace {

using testing::green;
using testing::red;
using testing::Says;
using testing::yellow;

constexpr std::string_view zone = R"(Zone: Answers
Ref: ANSWERS
%%
Ref: HALL
Name: The Hall
Start:
Exits: N→VAULT
Inventory: BELL CANDLE BUN HATCH SAGE VAULTDOOR
%%
Ref: VAULT
Name: The Vault
Exits: S→HALL
%%
Ref: BELL
Name: the bell
Alias: BELL
Narrative:
Verbs: RING→You ring the bell. | rings the bell.
     : PULL→You pull the rope and the hatch swings open. | pulls the rope. | OPEN HATCH
%%
Ref: CANDLE
Name: a candle
Alias: CANDLE
Verbs: LIGHT→You light the candle. | lights a candle. | NEEDS MATCH | UNLESS LIT | ELSE You have nothing to light it with. | BECOME LIT
States: LIT→It burns brightly.
%%
Ref: MATCH
Name: a match
Alias: MATCH
%%
Ref: BUN
Name: a bun
Alias: BUN
Verbs: EAT→You eat the bun. | GONE
     : TEAR→You tear a crumb off the bun. | GIVE CRUMB
%%
Ref: CRUMB
Name: a crumb
Alias: CRUMB
%%
Ref: HATCH
Name: the hatch
Alias: HATCH
Narrative:
Door: EXIT→U OPEN→FALSE
%%
Ref: VAULTDOOR
Name: the vault door
Alias: DOOR
Narrative:
Door: EXIT→N OPEN→FALSE KEY→VAULTKEY LOCKED→TRUE
%%
Ref: KEY
Name: a key
Aliases: KEY VAULTKEY
%%
Ref: SAGE
Name: the sage
Alias: SAGE
Narrative:
Topics: REEF→"Lodestone," says the sage.
      : ANYTHING→The sage shrugs.
Given: KEY→$ACT smiles. | GIVE CRUMB
)";

class AnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attr::RegisterMarshalers();
    std::filesystem::create_directories(dir.path / "zones");
    std::ofstream(dir.path / "zones" / "answers.ykd") << zone;
    config::Server.DataDir = dir.path.string();
    config::Commands.Interact = true;
    zones::Load();
    hall = zones::FindPlace("ANSWERS:HALL")->Parent();
    ann = testing::World::NewPlayer("Ann", hall);
    bob = testing::World::NewPlayer("Bob", hall);
  }
  void TearDown() override {
    zones::Reset();
    config::testing::ResetSettings();
  }
  // Gives `who` a copy of the template `ref` through its GIVE link.
  void Carry(const testing::Player& who, std::string_view what) {
    auto thing = testing::World::Item(what, {text(what)});
    testing::World::Place(thing, who.thing);
  }
  static std::string text(std::string_view s) {
    std::string up(s);
    for (auto& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return up;
  }
  std::string Type(const testing::Player& p, std::string_view line) {
    bob.out->Take();
    return testing::Type(p, line);
  }

  config::testing::TempDir dir;
  std::shared_ptr<has::Thing> hall;
  testing::Player ann, bob;
};

TEST_F(AnswersTest, AVerbTellsTheActorAndTheOthers) {
  EXPECT_EQ(Type(ann, "RING BELL"), Says(green, "You ring the bell."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("Ann rings the bell."));
  EXPECT_EQ(Type(ann, "RING"), Says(green, "You ring the bell.")) << "the first thing in reach";
}

TEST_F(AnswersTest, AVerbNoThingTakesIsUnknownAsBefore) {
  EXPECT_EQ(Type(ann, "RING CANDLE"), Says(red, "Eh?"));
  EXPECT_EQ(Type(ann, "JUGGLE"), Says(red, "Eh?"));
}

TEST_F(AnswersTest, ConditionsAndStates) {
  EXPECT_EQ(Type(ann, "LIGHT CANDLE"), Says(red, "You have nothing to light it with."));
  Carry(ann, "match");
  EXPECT_EQ(Type(ann, "LIGHT CANDLE"), Says(green, "You light the candle."));
  EXPECT_EQ(Type(ann, "EXAMINE CANDLE"),
            "\033[0mYou examine a candle. It burns brightly.\n" + std::string(testing::prompt));
  EXPECT_EQ(Type(ann, "LIGHT CANDLE"), Says(red, "You have nothing to light it with."))
      << "UNLESS LIT fails once lit";
}

TEST_F(AnswersTest, GoneAndGiveEffects) {
  EXPECT_EQ(Type(ann, "TEAR BUN"), Says(green, "You tear a crumb off the bun."));
  EXPECT_TRUE(attr::FindInventory(ann.thing)->Search("CRUMB"));
  EXPECT_EQ(Type(ann, "EAT BUN"), Says(green, "You eat the bun."));
  EXPECT_EQ(bob.out->Take(), "") << "no others' part: the others see nothing";
  EXPECT_EQ(Type(ann, "EAT BUN"), Says(red, "Eh?")) << "used up: gone back until its reset";
}

TEST_F(AnswersTest, ADoorEffectOpensTheDoor) {
  auto hatch = zones::FindPlace("ANSWERS:HALL")->Search("HATCH");
  ASSERT_TRUE(hatch);
  EXPECT_EQ(Type(ann, "PULL BELL"), Says(green, "You pull the rope and the hatch swings open."));
  EXPECT_TRUE(attr::FindDoor(hatch)->Opened());
}

TEST_F(AnswersTest, TopicsAndTalk) {
  EXPECT_EQ(Type(ann, "ASK SAGE ABOUT REEF"),
            "\033[0m\"Lodestone,\" says the sage.\n" + std::string(testing::prompt));
  EXPECT_EQ(bob.out->Take(), testing::Heard("You see Ann ask the sage about reef."));
  EXPECT_EQ(Type(ann, "ASK SAGE ABOUT WEATHER"),
            "\033[0mThe sage shrugs.\n" + std::string(testing::prompt));
  EXPECT_EQ(Type(ann, "TALK TO SAGE"), "\033[0mThe sage shrugs.\n" + yellow +
                                           "You could ask the sage about: reef.\n" +
                                           std::string(testing::prompt));
  EXPECT_EQ(Type(ann, "ASK BELL ABOUT REEF"), Says(yellow, "You get no answer from the bell."));
}

TEST_F(AnswersTest, TheNewCommandsAreUnknownWithoutTheSetting) {
  config::Commands.Interact = false;
  EXPECT_EQ(Type(ann, "ASK SAGE ABOUT REEF"), Says(red, "Eh?"));
  EXPECT_EQ(Type(ann, "KNOCK ON DOOR"), Says(red, "Eh?"));
}

TEST_F(AnswersTest, LocksAndKeys) {
  EXPECT_EQ(Type(ann, "OPEN DOOR"), Says(red, "The vault door is locked."));
  EXPECT_EQ(Type(ann, "UNLOCK DOOR"), Says(red, "You have no key that fits the vault door."));
  Carry(ann, "vaultkey");
  EXPECT_EQ(Type(ann, "UNLOCK DOOR"), Says(green, "You unlock the vault door."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("Ann unlocks the vault door."));
  EXPECT_EQ(Type(ann, "OPEN DOOR"), Says(green, "You open the vault door."));
  EXPECT_EQ(Type(ann, "LOCK DOOR"), Says(yellow, "You must close the vault door first."));
  Type(ann, "CLOSE DOOR");
  EXPECT_EQ(Type(ann, "LOCK DOOR"), Says(green, "You lock the vault door."));
  EXPECT_EQ(Type(ann, "LOCK DOOR"), Says(yellow, "The vault door is already locked."));
  EXPECT_EQ(Type(ann, "KNOCK ON DOOR"), Says(green, "You knock on the vault door."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("Ann knocks on the vault door."));
  EXPECT_EQ(Type(ann, "LOCK BELL"), Says(red, "You cannot lock the bell."));
}

TEST_F(AnswersTest, TheDoorsResetLocksItAgain) {
  auto door = zones::FindPlace("ANSWERS:HALL")->Search("DOOR");
  Carry(ann, "vaultkey");
  Type(ann, "UNLOCK DOOR");
  Type(ann, "OPEN DOOR");
  EXPECT_EQ(Script(door, "LOCK " + door->UID()), "LOCK");
  EXPECT_EQ(ann.out->Take(), testing::Heard("The vault door swings shut and locks."));
  EXPECT_TRUE(attr::FindDoor(door)->Locked());
  EXPECT_TRUE(attr::FindDoor(door)->Closed());
}

TEST_F(AnswersTest, APersonRewardsAGivenThing) {
  auto sage = zones::FindPlace("ANSWERS:HALL")->Search("SAGE");
  Carry(ann, "key");
  EXPECT_EQ(Type(ann, "GIVE KEY TO SAGE"), Says(green, "You give key to the sage."));
  EXPECT_FALSE(attr::FindInventory(ann.thing)->Search("KEY"));
  Script(sage, "$REACT GIVEN KEY " + ann.thing->UID());
  EXPECT_EQ(ann.out->Take(), testing::reset + "\n" + yellow + "The sage smiles.\n" + yellow +
                                 "The sage gives a crumb to Ann.\n" + std::string(testing::prompt));
  EXPECT_TRUE(attr::FindInventory(ann.thing)->Search("CRUMB"));
  EXPECT_EQ(Type(ann, "GIVE CRUMB TO SAGE"), Says(red, "You cannot give a crumb to the sage."))
      << "a thing it does not react to";
}

// The giver's file is written without the thing given to a person, and the
// receiver's with the person's reward, as when a thing passes between players.
TEST_F(AnswersTest, GivingToAPersonAndItsRewardAreSaved) {
  constexpr std::string_view hash = "0123456789abcdef0123456789abcdef";
  std::filesystem::create_directories(dir.path / "players");
  attr::FindPlayer(ann.thing)->GetAccount().Set(std::string(hash), "digest", "salt", {});
  const auto file = dir.path / "players" / (std::string(hash) + ".ykd");
  const auto read = [&] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  Carry(ann, "key");
  const auto key = attr::FindInventory(ann.thing)->Search("KEY")->UID();
  Type(ann, "GIVE KEY TO SAGE");
  ASSERT_TRUE(std::filesystem::exists(file)) << "the giver is saved";
  EXPECT_EQ(read().find(key), std::string::npos);

  Script(zones::FindPlace("ANSWERS:HALL")->Search("SAGE"), "$REACT GIVEN KEY " + ann.thing->UID());
  const auto crumb = attr::FindInventory(ann.thing)->Search("CRUMB");
  ASSERT_TRUE(crumb);
  EXPECT_NE(read().find(crumb->UID()), std::string::npos) << "the reward is saved";
}

// A bun read back from a player file still hands out its crumb: its GIVE
// names the zone's template, linked again as the character is rebuilt.
TEST_F(AnswersTest, AThingReadBackFromAPlayerFileKeepsItsGift) {
  auto hallInv = zones::FindPlace("ANSWERS:HALL");
  hallInv->Lock();
  auto bun = hallInv->Search("BUN")->Copy();
  hallInv->Unlock();
  testing::World::Place(bun, ann.thing);
  attr::FindPlayer(ann.thing)->GetAccount().Set("0123456789abcdef0123456789abcdef", "digest",
                                                "salt", {});
  std::istringstream file(players::Compose(ann.thing, hallInv.get())->text);
  const auto carol =
      players::Assemble(recordjar::Read(file, "description"), "carol", logging::Conn(1));
  ASSERT_TRUE(carol);
  testing::World::Place(carol, hall);
  testing::Type({carol, ann.out}, "TEAR BUN");
  EXPECT_TRUE(attr::FindInventory(carol)->Search("CRUMB")) << "the crumb it gives";
}

}  // namespace
}  // namespace cmd
