// TELL, EMOTE and GIVE: who hears what, and the refusals.
#include <gtest/gtest.h>

#include "attr/veto.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "stats/players.h"

namespace cmd {
namespace {

using testing::green;
using testing::prompt;
using testing::red;
using testing::reset;
using testing::World;
using testing::yellow;

std::string says(const std::string& colour, const std::string& line) {
  return testing::Says(colour, line);
}
std::string heard(const std::string& line) { return testing::Heard(line); }

// Ann and Bob in the hall, Cat far away in the tower; all three in the game.
class TalkTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall"),
                               tower = world.Location("the tower");
  testing::Player ann = World::NewPlayer("Ann", hall), bob = World::NewPlayer("Bob", hall),
                  cat = World::NewPlayer("Cat", tower);

  void SetUp() override {
    for (auto* p : {&ann, &bob, &cat}) stats::Add(p->thing);
  }
  void TearDown() override {
    for (auto* p : {&ann, &bob, &cat}) stats::Remove(p->thing);
  }
};

TEST_F(TalkTest, TellReachesOnePlayerAnywhereByNameInAnyCase) {
  EXPECT_EQ(testing::Type(ann, "TELL cat The tide is in"),
            says(green, "You tell Cat: The tide is in"));
  EXPECT_EQ(cat.out->Take(), heard("Ann tells you: The tide is in"));
  EXPECT_EQ(bob.out->Take(), "");  // standing beside Ann, Bob hears nothing
  EXPECT_EQ(testing::Type(cat, "whisper ANN hi \x1b[2J\a"), says(green, "You tell Ann: hi [2J"));
  EXPECT_EQ(ann.out->Take(), heard("Cat tells you: hi [2J"));
  testing::Type(cat, "TELL ann \u202Eyes\u2066 no\uFEFF");
  EXPECT_EQ(ann.out->Take(), heard("Cat tells you: yes no"));
}

// What players say may be dropped for a listener far behind; what they do
// may not.
TEST_F(TalkTest, SpeechReachesItsListenersMarkedDroppable) {
  const struct {
    const char* line;
    testing::Player* listener;
    bool droppable;
  } cases[] = {
      {"SAY hello", &bob, true}, {"TELL cat hello", &cat, true}, {"EMOTE waves", &bob, true},
      {"SNEEZE", &bob, true},    {"WHO", &bob, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    testing::Type(ann, c.line);
    EXPECT_FALSE(ann.out->Droppable()) << "the actor's own output";
    EXPECT_EQ(c.listener->out->Droppable(), c.droppable);
    EXPECT_NE(c.listener->out->Take(), "");
  }
}

TEST_F(TalkTest, TellsBeyondTheRateAreRefusedAndNotSent) {
  config::Chat.TellRate = 2;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(testing::Type(ann, "TELL cat hi"), says(green, "You tell Cat: hi"));
    EXPECT_EQ(cat.out->Take(), heard("Ann tells you: hi"));
  }
  EXPECT_EQ(testing::Type(ann, "TELL cat hi"),
            says(red, "Slow down: you can send 2 TELLs a minute."));
  EXPECT_EQ(cat.out->Take(), "");
  EXPECT_EQ(testing::Type(bob, "TELL cat hi"), says(green, "You tell Cat: hi"))
      << "each has their own";
  config::Chat = {};
}

TEST_F(TalkTest, TellRefusals) {
  const struct {
    const char* line;
    std::string want;
  } cases[] = {
      {"TELL", says(yellow, "Who did you want to tell, and what?")},
      {"TELL Dan hello", says(red, "There is no one called 'Dan' in the world.")},
      {"TELL Bob", says(yellow, "What did you want to tell Bob?")},
      {"TELL ann hello", says(yellow, "Talking to yourself again?")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want);
    EXPECT_EQ(bob.out->Take(), "");
  }
}

TEST_F(TalkTest, EmoteActsOutALineToTheLocation) {
  EXPECT_EQ(testing::Type(ann, "EMOTE waves to the sea."), says(yellow, "Ann waves to the sea."));
  EXPECT_EQ(bob.out->Take(), heard("Ann waves to the sea."));
  EXPECT_EQ(testing::Type(ann, ":grins \x1b]0;x\a"), says(yellow, "Ann grins ]0;x"));
  EXPECT_EQ(bob.out->Take(), heard("Ann grins ]0;x"));
  EXPECT_EQ(cat.out->Take(), "");
  EXPECT_EQ(testing::Type(ann, "EMOTE"), says(yellow, "What did you want to do?"));
  EXPECT_EQ(bob.out->Take(), "");
}

TEST_F(TalkTest, GiveHandsACarriedItemToAPlayerHere) {
  auto lamp = World::Item("a brass lamp", {"LAMP"});
  World::Place(lamp, ann.thing);
  auto origin = attr::FindInventory(tower);
  attr::FindLocate(lamp)->SetOrigin(origin);
  auto dan = World::NewPlayer("Dan", hall);
  EXPECT_EQ(testing::Type(ann, "GIVE the lamp TO bob"),
            says(green, "You give a brass lamp to Bob."));
  EXPECT_EQ(bob.out->Take(), heard("Ann gives you a brass lamp."));
  EXPECT_EQ(dan.out->Take(), heard("You see Ann give a brass lamp to Bob."));
  EXPECT_EQ(attr::FindLocate(lamp)->Where(), attr::FindInventory(bob.thing));
  EXPECT_EQ(attr::FindLocate(lamp)->Origin(), origin) << "a world object stays one";
  // Two single words, as TAKE and PUT always took them.
  EXPECT_EQ(testing::Type(bob, "GIVE LAMP ANN"), says(green, "You give a brass lamp to Ann."));
}

TEST_F(TalkTest, GiveRefusals) {
  auto lamp = World::Item("a lamp", {"LAMP"});
  auto cursed = World::Item("a cursed ring", {"RING"},
                            {attr::NewVetoes({attr::NewVeto("DROP", "It clings to you.")})});
  auto statue = World::Item("a statue", {"STATUE"});
  World::Place(lamp, ann.thing);
  World::Place(cursed, ann.thing);
  World::Place(statue, hall);
  const struct {
    const char* line;
    std::string want;
  } cases[] = {
      {"GIVE", says(yellow, "You go to give... something?")},
      {"GIVE COIN TO BOB", says(red, "You have no 'COIN' to give.")},
      {"GIVE LAMP", says(red, "Who did you want to give a lamp to?")},
      {"GIVE LAMP TO CAT", says(red, "You see no 'CAT' to give a lamp to.")},
      {"GIVE LAMP TO STATUE", says(red, "You cannot give a lamp to a statue.")},
      {"GIVE LAMP TO ANN", says(yellow, "You already have a lamp.")},
      {"GIVE RING TO BOB", says(red, "It clings to you.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want);
    EXPECT_EQ(bob.out->Take(), "");
  }
  EXPECT_EQ(attr::FindLocate(lamp)->Where(), attr::FindInventory(ann.thing));
}

TEST_F(TalkTest, ColourOffStripsEveryColourCodeUntilOn) {
  EXPECT_EQ(testing::Type(ann, "COLOUR OFF"), "Colours are off.\n>");
  EXPECT_EQ(testing::Type(ann, "GET NOTHING"), "You see no 'NOTHING' to get.\n>");
  auto dan = World::NewPlayer("Dan", hall);  // two listeners share one text
  testing::Type(bob, "SAY hello");
  EXPECT_EQ(ann.out->Take(), "\nBob says: hello\n>");
  EXPECT_EQ(dan.out->Take(), testing::Heard("Bob says: hello"));
  EXPECT_EQ(testing::Type(ann, "COLOUR ON"), says(green, "Colours are on."));
  EXPECT_EQ(testing::Type(ann, "COLOUR"),
            says(yellow, "Type COLOUR OFF for plain text, COLOUR ON for colours."));
}

}  // namespace
}  // namespace cmd
