// Two players use the same thing at the same moment, round after round: both
// eat the one bun, both light the one candle, both unlock the one door. A
// verb takes the locations it touches as every command does, so exactly one
// of them succeeds each time and the other is told why not.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>

#include "attr/find.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "zones/zones.h"

namespace cmd {
namespace {

constexpr int rounds = 500;

constexpr std::string_view zone = R"(Zone: Contest
Ref: CONTEST
%%
Ref: HALL
Name: The Hall
Start:
Exits: N→VAULT
Inventory: BUN CANDLE VAULTDOOR
%%
Ref: VAULT
Name: The Vault
Exits: S→HALL
%%
Ref: BUN
Name: a bun
Alias: BUN
Verbs: EAT→You eat the bun. | eats a bun. | GONE
%%
Ref: CANDLE
Name: a candle
Alias: CANDLE
Narrative:
Verbs: LIGHT→You light the candle. | lights the candle. | UNLESS LIT | ELSE It is already lit. | BECOME LIT
States: LIT→It burns brightly.
%%
Ref: VAULTDOOR
Name: the vault door
Alias: DOOR
Narrative:
Door: EXIT→N OPEN→FALSE KEY→VAULTKEY LOCKED→TRUE
)";

class AnswersStressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attr::RegisterMarshalers();
    std::filesystem::create_directories(dir.path / "zones");
    std::ofstream(dir.path / "zones" / "contest.ykd") << zone;
    config::Server.DataDir = dir.path.string();
    config::Commands.Interact = true;
    zones::Load();
    hall = zones::FindPlace("CONTEST:HALL");
    for (auto* p : {&ann, &bob}) {
      *p = testing::World::NewPlayer(p == &ann ? "Ann" : "Bob", hall->Parent());
      testing::World::Place(testing::World::Item("a key", {"KEY", "VAULTKEY"}), p->thing);
    }
    hall->Lock();
    bun = hall->Search("BUN")->Copy();
    hall->Unlock();
  }
  void TearDown() override {
    zones::Reset();
    config::testing::ResetSettings();
  }

  // Ann and Bob type `line` at the same moment; what each received.
  std::array<std::string, 2> Together(std::string_view line) {
    std::array<std::string, 2> got;
    std::latch start(2);
    auto type = [&](const testing::Player& p, std::string& out) {
      start.arrive_and_wait();
      out = testing::Type(p, line);
    };
    std::thread a(type, std::cref(ann), std::ref(got[0]));
    std::thread b(type, std::cref(bob), std::ref(got[1]));
    a.join();
    b.join();
    return got;
  }

  // How many of `got` hold `line`.
  static int count(const std::array<std::string, 2>& got, std::string_view line) {
    int n = 0;
    for (const auto& g : got) n += g.find(line) != std::string::npos;
    return n;
  }

  config::testing::TempDir dir;
  std::shared_ptr<has::Inventory> hall;
  testing::Player ann, bob;
  std::shared_ptr<has::Thing> bun;  // what each round's bun is copied from
};

TEST_F(AnswersStressTest, ExactlyOneOfTwoPlayersUsesTheThing) {
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    // The first round eats the world's bun, every other one a fresh copy.
    if (round > 0) testing::World::Place(bun->Copy(), hall->Parent());
    auto got = Together("EAT BUN");
    ASSERT_EQ(count(got, "You eat the bun."), 1) << got[0] << got[1];
    ASSERT_EQ(count(got, "Eh?"), 1) << got[0] << got[1];
    hall->Lock();
    ASSERT_EQ(hall->Search("BUN"), nullptr);
    hall->Unlock();

    got = Together("LIGHT CANDLE");
    ASSERT_EQ(count(got, "You light the candle."), 1) << got[0] << got[1];
    ASSERT_EQ(count(got, "It is already lit."), 1) << got[0] << got[1];
    hall->Lock();
    attr::FindStates(hall->Search("CANDLE"))->Become("");
    hall->Unlock();

    got = Together("UNLOCK DOOR");
    ASSERT_EQ(count(got, "You unlock the vault door."), 1) << got[0] << got[1];
    ASSERT_EQ(count(got, "The vault door is not locked."), 1) << got[0] << got[1];
    ASSERT_NE(testing::Type(ann, "LOCK DOOR").find("You lock the vault door."), std::string::npos);
  }
}

}  // namespace
}  // namespace cmd
