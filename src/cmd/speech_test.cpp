#include <gtest/gtest.h>

#include "cmd/handler.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "stats/players.h"

namespace cmd {
namespace {

using testing::prompt;
using testing::World;

const std::string green = "\033[32m", yellow = "\033[33m", reset = "\033[0m";
std::string heard(const std::string& line) {
  return reset + "\n" + yellow + line + "\n" + std::string(prompt);
}

// A line of four locations a - b - c - d, linked both ways.
class SpeechTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> a = world.Location("a"), b = world.Location("b"),
                               c = world.Location("c"), d = world.Location("d");
  testing::Player ann = World::NewPlayer("Ann", a);

  void SetUp() override {
    World::Link(a, attr::East, b);
    World::Link(b, attr::East, c);
    World::Link(c, attr::East, d);
  }
};

TEST_F(SpeechTest, SayIsHeardHereAndAsTalkingNextDoor) {
  auto bob = World::NewPlayer("bob", a);
  auto cat = World::NewPlayer("Cat", b);
  auto dan = World::NewPlayer("Dan", c);
  EXPECT_EQ(testing::Type(ann, "SAY Hello the World"),
            green + "You say: Hello the World\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), heard("Ann says: Hello the World"));
  EXPECT_EQ(cat.out->Take(), heard("You hear talking nearby."));
  EXPECT_EQ(dan.out->Take(), "");
  EXPECT_EQ(testing::Type(bob, "\" hi"), green + "You say: hi\n" + std::string(prompt));
  EXPECT_EQ(ann.out->Take(), heard("Bob says: hi"));
  // A quote glued to the first word speaks as well, as players type it.
  EXPECT_EQ(testing::Type(bob, "\"hi there"), green + "You say: hi there\n" + std::string(prompt));
  EXPECT_EQ(ann.out->Take(), heard("Bob says: hi there"));
}

TEST_F(SpeechTest, SayReachesTheListenerWithoutControlCodes) {
  auto bob = World::NewPlayer("Bob", a);
  EXPECT_EQ(testing::Type(ann, "SAY A\x1b[2JB\aC\x1b]0;pwned\aD"),
            green + "You say: A[2JBC]0;pwnedD\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), heard("Ann says: A[2JBC]0;pwnedD"));
  testing::Type(ann, "SAY hi \xff\xfb\x01");
  EXPECT_EQ(bob.out->Take(), heard("Ann says: hi \xef\xbf\xbd"));
  // A right-to-left override and a byte order mark would reorder and hide text.
  testing::Type(ann, "SAY \u202Eolleh\uFEFF there");
  EXPECT_EQ(bob.out->Take(), heard("Ann says: olleh there"));
  EXPECT_EQ(testing::Type(ann, "SAY \x1b\a"),
            yellow + "What did you want to say?\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), "");
}

TEST_F(SpeechTest, SayAloneStillReachesTheNeighbours) {
  auto cat = World::NewPlayer("Cat", b);
  EXPECT_EQ(testing::Type(ann, "SAY anyone?"),
            yellow + "Talking to yourself again?\n" + std::string(prompt));
  EXPECT_EQ(cat.out->Take(), heard("You hear talking nearby."));
  EXPECT_EQ(testing::Type(ann, "SAY"),
            yellow + "What did you want to say?\n" + std::string(prompt));
}

TEST_F(SpeechTest, ACrowdedLocationHearsNothingButItsNeighboursStillDo) {
  const auto saved = config::Inventory.CrowdSize;
  config::Inventory.CrowdSize = 1;
  auto bob = World::NewPlayer("Bob", a);
  auto cat = World::NewPlayer("Cat", b);
  EXPECT_EQ(testing::Type(ann, "SAY hi"), green + "You say: hi\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), "");
  EXPECT_EQ(cat.out->Take(), heard("You hear talking nearby."));
  config::Inventory.CrowdSize = saved;
}

TEST_F(SpeechTest, SneezeCarriesTwoMovesAndEachLocationHearsItsNearestRing) {
  World::Link(a, attr::Up, c, true);  // c is one move away by the ladder, two along the line
  auto bob = World::NewPlayer("Bob", b);
  auto cat = World::NewPlayer("Cat", c);
  auto dan = World::NewPlayer("Dan", d);
  EXPECT_EQ(testing::Type(ann, "SNEEZE"),
            green + "You sneeze. Aaahhhccchhhooo!\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), heard("You hear a loud sneeze."));
  EXPECT_EQ(cat.out->Take(), heard("You hear a loud sneeze."));
  EXPECT_EQ(dan.out->Take(), heard("You hear a sneeze."));
}

TEST_F(SpeechTest, WhoCountsTheOthers) {
  EXPECT_EQ(testing::Type(ann, "WHO"),
            yellow + "You are all alone in this world.\n" + std::string(prompt));
  auto bob = World::NewPlayer("Bob", b);
  stats::Add(ann.thing);
  stats::Add(bob.thing);
  EXPECT_EQ(testing::Type(ann, "WHO"),
            reset + "Bob\n\nThere is currently 1 other player.\n" + std::string(prompt));
  auto cat = World::NewPlayer("Cat", b), dan = World::NewPlayer("Dan", b);
  stats::Add(cat.thing);
  stats::Add(dan.thing);
  EXPECT_EQ(
      testing::Type(ann, "WHO"),
      reset + "Bob\nCat\nDan\n\nThere are currently 3 other players.\n" + std::string(prompt));
  for (auto* p : {&ann, &bob, &cat, &dan}) stats::Remove(p->thing);
}

TEST_F(SpeechTest, CommandsListsPlayerWordsInSevenColumnsReadDownwards) {
  // Each word is padded with visible spaces to the widest word (9) plus 2.
  auto row = [](std::initializer_list<std::string> words) {
    std::string line;
    for (const auto& w : words) {
      line += w;
      for (std::size_t i = w.size(); i < 11; ++i) line += "\u2420";
    }
    return line;
  };
  const std::string want =
      reset + row({"\"", "DROP", "GIVE", "LOOK", "PASSWORD", "SNEEZE", "UP"}) + "\n" +
      row({":", "E", "GO", "N", "PUT", "SOUTH", "VERSION"}) + "\n" +
      row({"CLOSE", "EAST", "HELP", "NE", "QUIT", "SOUTHEAST", "W"}) + "\n" +
      row({"COLOR", "EMOTE", "I", "NORTH", "READ", "SOUTHWEST", "WEST"}) + "\n" +
      row({"COLOUR", "EXAM", "INV", "NORTHEAST", "S", "SW", "WHISPER"}) + "\n" +
      row({"COMMANDS", "EXAMINE", "INVENTORY", "NORTHWEST", "SAVE", "TAKE", "WHO"}) + "\n" +
      row({"D", "EXITS", "JUNK", "NW", "SAY", "TELL", "X"}) + "\n" +
      row({"DOWN", "GET", "L", "OPEN", "SE", "U"}) + "\n";
  auto out = testing::Type(ann, "COMMANDS");
  EXPECT_EQ(out, want + std::string(prompt));
}

TEST_F(SpeechTest, PoofAnnouncesTheArrivalAndShowsTheLocation) {
  auto bob = World::NewPlayer("Bob", a);
  Script(ann.thing, "$POOF");
  EXPECT_EQ(bob.out->Take(),
            reset + "\n" + green +
                "There is a cloud of smoke from which Ann emerges coughing and spluttering.\n" +
                std::string(prompt));
  EXPECT_NE(ann.out->Take().find("You see Bob here."), std::string::npos);
  EXPECT_EQ(testing::Type(ann, "$POOF"), "\033[31mEhh?\n" + std::string(prompt));
}

TEST_F(SpeechTest, ActReplacesALeadingA) {
  auto cat = World::Item("a grey cat", {"CAT"});
  World::Place(cat, a);
  Script(cat, "$ACT stretches.");
  EXPECT_EQ(ann.out->Take(), heard("The grey cat stretches."));
  EXPECT_EQ(testing::Type(ann, "$ACT waves"), "\033[31mEhh?\n" + std::string(prompt));
}

}  // namespace
}  // namespace cmd
