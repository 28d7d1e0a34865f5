// The socials of data/socials.ykd: what the actor, the target and the room
// see, word for word, pronouns agreeing with each gender; the loader leaves
// out what cannot be a social, commands above all.
#include "cmd/socials.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "attr/gender.h"
#include "cmd/help.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "logging/log.h"

namespace cmd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using testing::World;
using testing::yellow;

class SocialsTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  std::shared_ptr<attr::Thing> yard = world.Location("the yard");
  testing::Player ann = World::NewPlayer("Ann", hall);
  testing::Player bob = World::NewPlayer("Bob", hall);
  testing::Player cat = World::NewPlayer("Cat", hall);  // no gender
  testing::Player dan = World::NewPlayer("Dan", yard);

  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("data/socials.ykd")) << "run from the repository root";
    config::Server.DataDir = "data";
    LoadSocials();
    ann.thing->Add({attr::NewGender("Female")});
    bob.thing->Add({attr::NewGender("Male")});
    World::Link(hall, attr::North, yard);
  }
  void TearDown() override {
    config::testing::ResetSettings();
    LoadSocials();
  }
  // Ann, Bob, Cat and Dan each receive what they are told after `who` types `line`.
  std::vector<std::string> everyone(const testing::Player& who, std::string_view line) {
    for (auto* p : {&ann, &bob, &cat, &dan}) p->out->Take();
    Parse(who.thing, line);
    std::vector<std::string> got;
    for (auto* p : {&ann, &bob, &cat, &dan}) got.push_back(p->out->Take());
    return got;
  }
};

TEST_F(SocialsTest, AloneOrAimedTheActorTheTargetAndTheRoomEachSeeTheirLine) {
  const auto says = [](std::string_view line) { return testing::Says(yellow, line); };
  EXPECT_THAT(everyone(ann, "SMILE"), ElementsAre(says("You smile."), testing::Heard("Ann smiles."),
                                                  testing::Heard("Ann smiles."), ""));
  EXPECT_THAT(everyone(ann, "wave bob"),
              ElementsAre(says("You wave at Bob."), testing::Heard("Ann waves at you."),
                          testing::Heard("Ann waves at Bob."), ""));
  EXPECT_THAT(everyone(ann, "WAVE ghost"),
              ElementsAre(testing::Says(testing::red, "You see no 'GHOST' here."), "", "", ""));
  EXPECT_THAT(everyone(ann, "WAVE ann"),
              ElementsAre(says("You wave."), testing::Heard("Ann waves."),
                          testing::Heard("Ann waves."), ""))
      << "aimed at oneself it is not aimed";
}

TEST_F(SocialsTest, PronounsAgreeWithTheGenderOfTheActorAndTheTarget) {
  const struct {
    const testing::Player* who;
    std::string_view line;
    std::string room;  // what Cat, or when Cat acts Ann, sees
  } cases[] = {
      {&ann, "SHRUG", "Ann shrugs her shoulders."},
      {&bob, "SHRUG", "Bob shrugs his shoulders."},
      {&cat, "SHRUG", "Cat shrugs their shoulders."},
      {&bob, "HUG", "Bob hugs himself."},
      {&cat, "HUG", "Cat hugs themself."},
      {&ann, "COMFORT BOB", "Ann comforts Bob, putting an arm around him."},
      {&bob, "COMFORT ANN", "Bob comforts Ann, putting an arm around her."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto got = everyone(*c.who, c.line);
    EXPECT_EQ(got[c.who == &cat ? 0 : 2], testing::Heard(c.room));
  }
}

TEST_F(SocialsTest, TheCommonSocialsAreThereAndHelpNamesEach) {
  const auto words = SocialWords();
  EXPECT_THAT(words, IsSupersetOf({"SMILE", "NOD",  "WAVE",  "BOW",   "LAUGH",  "GRIN",   "SHRUG",
                                   "SIGH",  "CRY",  "DANCE", "HUG",   "THANK",  "CHEER",  "FROWN",
                                   "WINK",  "YAWN", "CLAP",  "BLUSH", "PONDER", "APPLAUD"}));
  LoadHelp();
  const auto topics = HelpWords();
  for (const auto& w : words)
    EXPECT_NE(std::find(topics.begin(), topics.end(), w), topics.end()) << w;
  EXPECT_NE(testing::Type(ann, "COMMANDS").find("WAVE"), std::string::npos);
}

TEST_F(SocialsTest, ARecordThatCannotBeASocialIsLoggedWithItsLineAndLeftOut) {
  config::testing::TempDir dir;
  dir.Write("socials.ykd",
            "Social: look\nActor: You look.\nRoom: $n looks.\n%%\n"
            "Social: $poof\nActor: x\nRoom: y\n%%\n"
            "Social: beam\nActor: You beam.\n%%\n"
            "Social: glow\nActor: You glow.\nRoom: $n glows.\nTarget: $n glows at you.\n%%\n"
            "Social: hum\nActor: You hum.\nRoom: $n hums $x.\n%%\n"
            "Social: purr\nActor: You purr.\nRoom: $n purrs.\nSound: prrr\n%%\n"
            "Social: nod\nActor: You nod.\nRoom: $n nods.\n%%\n"
            "Social: nod\nActor: You nod again.\nRoom: $n nods again.\n");
  config::Server.DataDir = dir.path.string();
  logging::Capture log;
  LoadSocials();
  EXPECT_THAT(SocialWords(), ElementsAre("NOD"));
  const auto file = (dir.path / "socials.ykd").string();
  for (const auto& want : {
           ":1: social LOOK left out: its word is a command",
           ":5: social $POOF left out: its word begins with $ or #",
           ":9: social BEAM left out: it needs both Actor and Room",
           ":12: social GLOW left out: it needs all of ActorAt, Target and RoomAt, or none",
           ":17: social HUM left out: ROOM has an unknown code $x",
           ":21: social PURR left out: it has a field SOUND that socials do not use",
           ":30: social NOD left out: its word is a social already",
       }) {
    EXPECT_TRUE(log.Contains(file + want)) << want;
  }
  EXPECT_EQ(testing::Type(ann, "LOOK").find("You look."), std::string::npos);
  EXPECT_EQ(testing::Type(ann, "NOD"), testing::Says(yellow, "You nod."));
}

}  // namespace
}  // namespace cmd
