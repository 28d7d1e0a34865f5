// A walk through every location of the shipped world (data/ under the
// repository root, the tests' working directory): a player standing in each
// names every Thing there by the name the game shows it with, and finds it.
#include <gtest/gtest.h>

#include <filesystem>

#include "attr/thing.h"
#include "cmd/testing.h"
#include "config/init.h"
#include "config/testing.h"
#include "zones/zones.h"

namespace cmd {
namespace {

class ShippedWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    attr::RegisterMarshalers();
    config::Configure("data");
    zones::Load();
  }
  static void TearDownTestSuite() {
    zones::Reset();
    config::testing::ResetSettings();
  }
};

// A Thing the player sees, lying about or as scenery: the name it is shown
// with, and what examining it begins with (its veto, when it has one).
struct sight {
  std::string name, answer;
};

std::vector<sight> seen(const std::shared_ptr<has::Inventory>& where,
                        const std::shared_ptr<has::Thing>& self) {
  std::vector<sight> all;
  where->Lock();
  for (const auto& group : {where->Narratives(), where->Contents()}) {
    for (const auto& t : group) {
      if (t == self) continue;
      const auto name = attr::FindName(t)->GetName("");
      const auto veto = attr::FindVetoes(t)->Check({"EXAMINE", "EXAM"});
      all.push_back(
          {name, veto ? testing::red + veto->Message() : "\033[0mYou examine " + name + "."});
    }
  }
  where->Unlock();
  return all;
}

TEST_F(ShippedWorldTest, EveryVisibleThingAnswersToTheNameItIsShownWith) {
  ASSERT_TRUE(std::filesystem::exists("data/zones")) << "run from the repository root";
  int locations = 0, named = 0;
  for (const auto& [zref, z] : zones::Zones()) {
    for (const auto& [lref, l] : z.locations) {
      ++locations;
      const auto where = attr::FindInventory(l.thing);
      const auto walker = testing::World::NewPlayer("Walker", l.thing);
      for (const auto& [name, answer] : seen(where, walker.thing)) {
        for (const auto* verb : {"LOOK AT ", "EXAMINE "}) {
          SCOPED_TRACE(zref + ":" + lref + ": " + verb + name);
          const auto out = testing::Type(walker, verb + name);
          EXPECT_EQ(out.rfind(answer, 0), 0u) << out;
        }
        ++named;
      }
      where->Lock();
      where->Remove(walker.thing);
      where->Unlock();
    }
  }
  EXPECT_GE(locations, 59);
  EXPECT_GT(named, 80);
}

}  // namespace
}  // namespace cmd
