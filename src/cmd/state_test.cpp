#include "cmd/state.h"

#include <gtest/gtest.h>

#include "cmd/testing.h"

namespace cmd {
namespace {

using testing::prompt;

class StateTest : public ::testing::Test {
 protected:
  testing::World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  testing::Player ann = testing::World::NewPlayer("Ann", hall);
};

TEST_F(StateTest, TokenisingDropsStopWordsAndKeepsTheTypedInput) {
  const struct {
    std::string_view line;
    std::string cmd;
    std::vector<std::string> words, input;
  } cases[] = {
      {"get the lamp", "GET", {"LAMP"}, {"the", "lamp"}},
      {"the get lamp", "GET", {"LAMP"}, {"get", "lamp"}},
      {"SAY hello There", "SAY", {"HELLO", "THERE"}, {"hello", "There"}},
      {"  \t ", "", {}, {}},
      {"the a an", "Eh?", {}, {"the", "a", "an"}},
      {"\u00e9t\u00e9 x", "\u00c9T\u00c9", {"X"}, {"x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    state s(ann.thing);
    s.tokenize(c.line);
    EXPECT_EQ(s.cmd, c.cmd);
    EXPECT_EQ(s.words, c.words);
    EXPECT_EQ(s.input, c.input);
  }
}

TEST_F(StateTest, BlankLinesStopWordsAndUnknownWords) {
  const struct {
    std::string_view line;
    std::string returned, received;
  } cases[] = {
      {"", "", std::string(prompt)},
      {"   ", "", std::string(prompt)},
      {"the a an", "Eh?", "\033[31mEh?\n" + std::string(prompt)},
      {"xyzzy", "XYZZY", "\033[31mEh?\n" + std::string(prompt)},
      {"$POOF", "$POOF", "\033[31mEhh?\n" + std::string(prompt)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ann.out->Take();
    EXPECT_EQ(Parse(ann.thing, c.line), c.returned);
    EXPECT_EQ(ann.out->Take(), c.received);
  }
}

TEST_F(StateTest, AddLockKeepsOutermostInventoriesInLockIdOrderOnce) {
  auto a = world.Location("a"), b = world.Location("b");
  auto bag = testing::World::Item("a bag", {"BAG"}, {attr::NewInventory()});
  testing::World::Place(bag, a);
  state s(ann.thing);
  auto ia = attr::FindInventory(a), ib = attr::FindInventory(b), ihall = attr::FindInventory(hall);
  s.AddLock(ib);
  s.AddLock(attr::FindInventory(bag));  // a bag locks the location it lies in
  s.AddLock(ihall);
  s.AddLock(ia);
  s.AddLock(nullptr);
  ASSERT_EQ(s.locks.size(), 3u);
  for (std::size_t i = 1; i < s.locks.size(); ++i)
    EXPECT_LT(s.locks[i - 1]->LockID(), s.locks[i]->LockID());
  EXPECT_TRUE(s.CanLock(attr::FindInventory(bag)));
  EXPECT_TRUE(s.CanLock(nullptr));
}

// The second location is locked only on the second attempt, whether its lock
// comes after the first one's or before it; every recipient still gets one
// write with each line once, and every lock taken is released.
TEST_F(StateTest, RetriedMovesDeliverEveryMessageOnce) {
  auto yard = world.Location("the yard");
  testing::World::Link(hall, attr::North, yard);
  auto bob = testing::World::NewPlayer("Bob", hall);
  auto cat = testing::World::NewPlayer("Cat", yard);
  const std::string yellow = "\033[33m", reset = "\033[0m";
  const struct {
    std::string_view move;
    testing::Player *left, *entered;
    std::string leftSees;
  } cases[] = {
      {"NORTH", &bob, &cat, "You see Ann go north."},
      {"SOUTH", &cat, &bob, "You see Ann go south."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.move);
    for (auto* p : {&ann, &bob, &cat}) p->out->Take();
    Parse(ann.thing, c.move);
    for (auto* p : {&ann, &bob, &cat}) EXPECT_EQ(p->out->Writes(), 1);
    EXPECT_EQ(c.left->out->Take(), reset + "\n" + yellow + c.leftSees + "\n" + std::string(prompt));
    EXPECT_EQ(c.entered->out->Take(),
              reset + "\n" + yellow + "You see Ann enter.\n" + std::string(prompt));
    EXPECT_NE(
        ann.out->Take().find("You see " + std::string(c.left == &bob ? "Cat" : "Bob") + " here."),
        std::string::npos);
  }
  // Both locations can be locked again.
  EXPECT_EQ(Parse(bob.thing, "LOOK"), "LOOK");
  EXPECT_EQ(Parse(cat.thing, "LOOK"), "LOOK");
}

}  // namespace
}  // namespace cmd
