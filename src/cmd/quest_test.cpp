// The shipped world's quest walked from a new character at the quay to its
// end: the notice, the oilskin at the headland, Dunstan's reward at the inn,
// the locked trapdoor under the Almanac House and the chart behind it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "attr/find.h"
#include "cmd/testing.h"
#include "config/init.h"
#include "config/testing.h"
#include "event/queue.h"
#include "exec/pool.h"
#include "zones/zones.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;

class QuestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    attr::RegisterMarshalers();
    config::Configure("data");
    zones::Load();
    // Player files go to a scratch directory, never into the shipped data.
    scratch = std::make_unique<config::testing::TempDir>();
    std::filesystem::create_directories(scratch->path / "players");
    config::Server.DataDir = scratch->path.string();
  }
  static void TearDownTestSuite() {
    zones::Reset();
    config::testing::ResetSettings();
    scratch.reset();
  }
  static inline std::unique_ptr<config::testing::TempDir> scratch;
  // Walks `way`, opening a closed door that blocks a step.
  static void Walk(const testing::Player& p, std::initializer_list<const char*> way) {
    for (const char* step : way) {
      auto said = testing::Type(p, step);
      if (said.find("is blocking your way") != std::string::npos) {
        testing::Type(p, "OPEN DOOR");
        said = testing::Type(p, step);
      }
      ASSERT_EQ(said.find("You can't go"), std::string::npos) << step << ": " << said;
    }
  }
};

bool carries(const testing::Player& p, std::string_view alias) {
  auto where = attr::FindLocate(p.thing)->Where();
  where->Lock();
  const bool has = attr::FindInventory(p.thing)->Search(alias) != nullptr;
  where->Unlock();
  return has;
}

TEST_F(QuestTest, ANewCharacterFinishesTheQuest) {
  auto quay = zones::FindPlace("HARBOUR:QUAY");
  ASSERT_TRUE(quay) << "run from the repository root";
  const auto walker = testing::World::NewPlayer("Walker", quay->Parent());
  EXPECT_NE(testing::Type(walker, "READ NOTICEBOARD").find("LOST, ONE OILSKIN"), std::string::npos);

  Walk(walker, {"E", "E", "E", "E", "U", "U", "E", "N", "E"});
  testing::Type(walker, "TAKE OILSKIN FROM CHEST");
  ASSERT_TRUE(carries(walker, "OILSKIN"));

  Walk(walker, {"W", "S", "S", "W", "W", "W", "W", "N", "N", "N", "E"});
  // Dunstan's reaction is a timed event: the timers' context must run.
  std::thread events([] { exec::Run(1); });
  event::SetScript(Script);
  const auto gave = testing::Type(walker, "GIVE OILSKIN TO DUNSTAN");
  EXPECT_NE(gave.find("You give"), std::string::npos) << gave;
  for (auto until = std::chrono::steady_clock::now() + 10s;
       !carries(walker, "STRONGKEY") && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  event::SetScript(nullptr);
  exec::Stop();
  events.join();
  ASSERT_TRUE(carries(walker, "STRONGKEY")) << "the reward";

  Walk(walker, {"W", "S", "S", "S", "SW", "D"});
  EXPECT_EQ(testing::Type(walker, "D").find("You can't go"), std::string::npos);
  EXPECT_NE(testing::Type(walker, "UNLOCK TRAPDOOR").find("You unlock the iron trapdoor."),
            std::string::npos);
  testing::Type(walker, "OPEN TRAPDOOR");
  Walk(walker, {"D"});
  EXPECT_NE(testing::Type(walker, "READ CHART").find("You have finished the quest"),
            std::string::npos);
  Walk(walker, {"U"});
  testing::Type(walker, "QUIT");
}

}  // namespace
}  // namespace cmd
