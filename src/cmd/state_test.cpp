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
  for (std::size_t i = 1; i < s.locks.size(); ++i) EXPECT_LT(s.locks[i - 1]->LockID(), s.locks[i]->LockID());
  EXPECT_TRUE(s.CanLock(attr::FindInventory(bag)));
  EXPECT_TRUE(s.CanLock(nullptr));
}

}  // namespace
}  // namespace cmd
