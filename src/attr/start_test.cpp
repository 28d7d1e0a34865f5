#include "attr/start.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/thing.h"
#include "config/random.h"

namespace attr {
namespace {

// Makes locations and frees them all at the end, which takes their Starts
// out of the process-wide registry again: every test starts with none.
class StartTest : public testing::Test {
 protected:
  void SetUp() override { RegisterMarshalers(); }
  void TearDown() override {
    for (auto& t : made) t->Free();
  }

  std::shared_ptr<has::Thing> keep(std::shared_ptr<has::Thing> t) {
    made.push_back(t);
    return t;
  }

  std::vector<std::shared_ptr<has::Thing>> made;
};

TEST_F(StartTest, PickChoosesEveryRegisteredStartUniformly) {
  auto made = keep(NewThing({NewInventory(), NewStart()}));
  auto read = NewThing({NewInventory()});
  read->Unmarshal(0, {{"START", ""}});
  keep(read);
  auto copied = keep(made->Copy());

  config::Seed(1);
  std::map<std::shared_ptr<has::Inventory>, int> picks;
  for (int i = 0; i < 600; ++i) ++picks[PickStart()];
  ASSERT_EQ(picks.size(), 3u);
  for (const auto& t : {made, std::shared_ptr<has::Thing>(read), copied}) {
    SCOPED_TRACE(t->String());
    EXPECT_GT(picks[FindInventory(t)], 150);
  }
  EXPECT_TRUE(null::Start()->Pick() != nullptr);  // the null Start uses the registry too
}

TEST_F(StartTest, PickGivesNothingWithoutRegisteredStarts) {
  EXPECT_EQ(PickStart(), nullptr);
  auto t = NewThing({NewInventory(), NewStart()});
  EXPECT_EQ(PickStart(), FindInventory(t));
  t->Free();
  EXPECT_EQ(PickStart(), nullptr);
  EXPECT_EQ(null::Start()->Pick(), nullptr);
}

TEST_F(StartTest, MarshalsAnEmptyStartField) {
  auto t = NewThing({NewStart()});
  keep(t);
  EXPECT_EQ(t->Marshal().at("start"), "");
}

}  // namespace
}  // namespace attr
