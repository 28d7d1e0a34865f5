// Writing player files so that a crash leaves old or new whole: two files
// written together, a joint write completed at start-up, and files kept
// when they could not be written.
#include "players/write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "attr/event_testing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "logging/log.h"
#include "players/kept.h"
#include "players/path.h"

namespace players {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PlayerFileTest : public ::testing::Test {
 protected:
  config::testing::TempDir dir;
  std::string savedDataDir = config::Server.DataDir;
  fs::path players = dir.path / "players";

  void SetUp() override {
    fs::create_directory(players);
    config::Server.DataDir = dir.path.string();
  }
  void TearDown() override { config::Server.DataDir = savedDataDir; }

  std::string read(std::string_view name) const {
    std::ifstream in(players / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(players / name) << text;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(players))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PlayerFileTest, APlayerFileIsNamedByItsAccountInThePlayersDirectory) {
  EXPECT_EQ(Dir(), players);
  EXPECT_EQ(Path("0123"), players / "0123.ykd");
  ASSERT_TRUE(Write({"0123", "Ann", "text"}));
  EXPECT_THAT(names(), ElementsAre("0123.ykd"));
}

TEST_F(PlayerFileTest, StaleTemporaryPlayerFilesAreRemoved) {
  write("0123.tmp", "Account: 0123\nPassword: digest\n");
  write("0123.ykd", "Account: 0123\n");
  logging::Capture cap;
  RemoveStaleSaves();
  EXPECT_THAT(names(), ElementsAre("0123.ykd"));
  EXPECT_TRUE(cap.Contains("Removed stale temporary player file: 0123.tmp"));
  EXPECT_EQ(cap.Lines().size(), 1u);
}

TEST_F(PlayerFileTest, TwoFilesWrittenTogetherLeaveNothingElseBehind) {
  write("a.ykd", "old a");
  ASSERT_TRUE(WriteTogether({{"a", "Ann", "new a"}, {"b", "Bob", "new b"}}));
  EXPECT_EQ(read("a.ykd"), "new a");
  EXPECT_EQ(read("b.ykd"), "new b");
  EXPECT_THAT(names(), ElementsAre("a.ykd", "b.ykd"));
}

TEST_F(PlayerFileTest, AJointWriteThatFailsChangesNothing) {
  write("a.ykd", "old a");
  write("b.ykd", "old b");
  // The second file's temporary cannot be made: its directory does not exist.
  EXPECT_FALSE(WriteTogether({{"a", "Ann", "new a"}, {"gone/b", "Bob", "new b"}}));
  EXPECT_EQ(read("a.ykd"), "old a");
  EXPECT_EQ(read("b.ykd"), "old b");
  EXPECT_THAT(names(), ElementsAre("a.ykd", "b.ykd"));
}

// The process died after the intent record was written: one rename had
// happened, the other not. Start-up completes it; a record still under its
// temporary name was never committed and is left to the stale clean-up.
TEST_F(PlayerFileTest, StartUpCompletesACommittedJointWriteOnly) {
  write("a.ykd", "new a");  // already renamed
  write("b.ykd", "old b");
  write("b.7-1-0.tmp", "new b");
  write("7-1-0.joint",
        "Temporary: a.7-1-0.tmp\nFile: a.ykd\n%%\nTemporary: b.7-1-0.tmp\nFile: b.ykd\n");
  write("c.ykd", "old c");
  write("d.ykd", "old d");
  write("c.8-1-0.tmp", "new c");
  write("d.8-1-0.tmp", "new d");
  write("8-1-0.joint.tmp",
        "Temporary: c.8-1-0.tmp\nFile: c.ykd\n%%\nTemporary: d.8-1-0.tmp\nFile: d.ykd\n");
  // Names outside the players directory are never followed.
  write("9-1-0.joint", "Temporary: ../x.tmp\nFile: ../y.ykd\n");

  logging::Capture log;
  CompleteInterruptedSaves();
  EXPECT_EQ(read("a.ykd"), "new a");
  EXPECT_EQ(read("b.ykd"), "new b");
  EXPECT_EQ(read("c.ykd"), "old c");
  EXPECT_EQ(read("d.ykd"), "old d");
  EXPECT_THAT(names(), ElementsAre("8-1-0.joint.tmp", "a.ykd", "b.ykd", "c.8-1-0.tmp", "c.ykd",
                                   "d.8-1-0.tmp", "d.ykd"));
  EXPECT_TRUE(log.Contains("Completed an interrupted save: b.ykd"))
      << ::testing::PrintToString(log.Lines());
}

std::atomic<int> savesReported{0};

// A login that rewrites the file it read (a renewed password) saves nothing:
// no "Player saved" line, no report; it does replace what was kept.
TEST_F(PlayerFileTest, ARewriteReplacesTheFileAndWhatIsKeptButIsNoSave) {
  SetSaveHook([](bool) { ++savesReported; });
  write("a.ykd", "old a");
  Keep({"a", "Ann", "kept a"});
  savesReported = 0;
  logging::Capture log;
  EXPECT_TRUE(Rewrite({"a", "Ann", "renewed a"}));
  EXPECT_EQ(read("a.ykd"), "renewed a");
  EXPECT_EQ(Kept("a"), std::nullopt);
  EXPECT_FALSE(log.Contains("Player saved"));
  EXPECT_EQ(savesReported, 0);
  EXPECT_TRUE(Write({"a", "Ann", "saved a"}));
  EXPECT_EQ(savesReported, 1);
  SetSaveHook(nullptr);
}

// A file kept when it could not be written is what a login reads; a newer
// save of the account replaces it, and it is written once the disk takes it.
TEST_F(PlayerFileTest, AKeptFileIsReadUntilANewerSaveReplacesIt) {
  fs::remove(players);
  std::ofstream(players) << "not a directory";  // no save succeeds
  Keep({"a", "Ann", "kept a"});
  Keep({"b", "Bob", "kept b"});
  EXPECT_EQ(Kept("a"), "kept a");
  EXPECT_THAT(SaveKept(), ElementsAre("Ann", "Bob"));
  EXPECT_FALSE(Write({"a", "Ann", "newer a"}));
  EXPECT_EQ(Kept("a"), "kept a") << "a failed save replaces nothing";

  fs::remove(players);
  fs::create_directory(players);
  EXPECT_TRUE(Write({"a", "Ann", "newer a"}));
  EXPECT_EQ(Kept("a"), std::nullopt);
  EXPECT_THAT(SaveKept(), IsEmpty());
  EXPECT_EQ(read("a.ykd"), "newer a");
  EXPECT_EQ(read("b.ykd"), "kept b");
  EXPECT_EQ(Kept("b"), std::nullopt);
}

}  // namespace
}  // namespace players
