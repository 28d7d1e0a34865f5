// Takeovers while the old connection keeps typing: every line is handled
// whole by one front end, the character stays in the world exactly once,
// and the old front end ends up closed.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "attr/start.h"
#include "cmd/testing.h"
#include "config/testing.h"
#include "frontend/crypto.h"
#include "frontend/frontend.h"
#include "logging/log.h"
#include "stats/players.h"

namespace frontend {
namespace {

TEST(TakeoverStressTest, TakeoversWhileTheOldConnectionTypes) {
  config::testing::TempDir dir;
  cmd::testing::World world;
  auto square = world.Location("the square");
  config::testing::ResetSettings();
  attr::RegisterMarshalers();
  config::Server.DataDir = dir.path.string();
  config::Login.Takeover = true;
  std::filesystem::create_directories(dir.path / "players");
  square->Add({attr::NewStart()});
  const std::string id = "ann@example.org", password = "correct horse";
  const auto hash = AccountHash(id);
  dir.Write("players/" + hash + ".ykd",
            "Account: " + hash + "\nPassword: " + Base64URL(PasswordDigest("pepper", password)) +
                "\nSalt: pepper\n%%\nRef: ANN\nName: Ann\nInventory:\n");
  auto connect = [] {
    return std::make_unique<Frontend>(logging::NewConn(1),
                                      std::make_shared<cmd::testing::Recorder>());
  };
  auto current = connect();
  current->Parse("");
  current->Parse(id);
  current->Parse(password);
  current->Parse("1");
  ASSERT_EQ(stats::Len(), 1u);

  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> closed{false};
    std::thread typing([&, old = current.get()] {
      for (int i = 0; i < 2000 && !old->Parse(i % 2 ? "LOOK" : "SAY hello").value(); ++i) {
      }
      closed = true;
    });
    auto fresh = connect();
    fresh->Parse("");
    fresh->Parse(id);
    fresh->Parse(password);
    EXPECT_FALSE(fresh->Parse("yes"));
    typing.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(current->Parse("LOOK"), ClosedError());
    current->Close();
    EXPECT_EQ(stats::Len(), 1u) << "round " << round;
    current = std::move(fresh);
  }
  current->Close();
  EXPECT_EQ(stats::Len(), 0u);
  config::testing::ResetSettings();
}

}  // namespace
}  // namespace frontend
