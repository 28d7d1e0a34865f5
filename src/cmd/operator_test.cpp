// "#DEBUG" and "#DUMP": who may use them, the profiles, dumps by alias and
// by identity, and a forced fault that must release every lock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cmd/hooks.h"
#include "cmd/testing.h"
#include "config/settings.h"

namespace cmd {
namespace {

using testing::green;
using testing::prompt;
using testing::red;
using testing::reset;
using testing::World;
using testing::yellow;

constexpr std::string_view hash = "0123456789abcdef0123456789abcdef";

class OperatorTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  testing::Player ann = World::NewPlayer("Ann", hall);  // the operator
  testing::Player bob = World::NewPlayer("Bob", hall);
  config::DebugGroup saved = config::Debug;

  void SetUp() override {
    attr::FindPlayer(ann.thing)->GetAccount().Set(std::string(hash), "", "", {});
    attr::FindPlayer(bob.thing)->GetAccount().Set("fedcba9876543210fedcba9876543210", "", "", {});
    config::Debug.AllowDebug = config::Debug.AllowDump = true;
    config::Debug.Operators = {"0123456789ABCDEF0123456789ABCDEF"};
  }
  void TearDown() override { config::Debug = saved; }
};

TEST_F(OperatorTest, OnlyOperatorsAndOnlyWhenAllowed) {
  const std::string debugOff =
      "#DEBUG command is not available. Server not running with configuration option "
      "Debug.AllowDebug=true";
  const std::string dumpOff =
      "#DUMP command is not available. Server not running with configuration option "
      "Debug.AllowDump=true";
  EXPECT_EQ(testing::Type(bob, "#DEBUG"),
            testing::Says(red, "#DEBUG command is only available to operators."));
  EXPECT_EQ(testing::Type(bob, "#DUMP ANN"),
            testing::Says(red, "#DUMP command is only available to operators."));
  EXPECT_EQ(testing::Type(bob, "#DEBUG PANIC"),
            testing::Says(red, "#DEBUG command is only available to operators."));
  config::Debug.AllowDebug = config::Debug.AllowDump = false;
  for (const auto* p : {&ann, &bob}) {
    EXPECT_EQ(testing::Type(*p, "#DEBUG CPUPROF START"), testing::Says(red, debugOff));
    EXPECT_EQ(testing::Type(*p, "#DUMP HALL"), testing::Says(red, dumpOff));
  }
}

TEST_F(OperatorTest, RebootAsksTheServerOnlyForAnOperatorWithAReason) {
  std::vector<std::string> asked;
  std::optional<std::string> refusal;
  RebootRefused later;
  SetRebootHook([&](const std::string& account, const std::string& reason, RebootRefused refused) {
    asked.push_back(account + ": " + reason);
    later = std::move(refused);
    return refusal;
  });
  config::Debug.AllowReboot = true;
  const struct {
    const testing::Player* who;
    std::string_view line;
    std::string want;
  } cases[] = {
      {&bob, "#REBOOT now", testing::Says(red, "#REBOOT command is only available to operators.")},
      {&ann, "#REBOOT", testing::Says(yellow, "Why reboot? Give a reason: everyone is shown it.")},
      {&ann, "#reboot New Harbour zone", testing::Says(green, "Rebooting.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(*c.who, c.line), c.want);
  }
  EXPECT_EQ(asked, std::vector<std::string>{std::string(hash) + ": New Harbour zone"});

  // Refused once under way: the operator is told why, off the prompt line.
  ASSERT_TRUE(later);
  ann.out->Take();
  later({"the check found 1 error:", "town.ykd:3: error: Location SQUARE: no exits"});
  EXPECT_EQ(ann.out->Take(), red + "\nCannot reboot: the check found 1 error:\n" + yellow +
                                 "town.ykd:3: error: Location SQUARE: no exits\n" +
                                 std::string(testing::prompt));
  EXPECT_EQ(testing::Type(ann, "$REBOOTREFUSED"), testing::Says(red, "Ehh?"))
      << "only the server issues it";

  refusal = "a shutdown or reboot is under way";
  EXPECT_EQ(testing::Type(ann, "#REBOOT again"),
            testing::Says(red, "Cannot reboot: a shutdown or reboot is under way"));
  config::Debug.AllowReboot = false;
  EXPECT_EQ(testing::Type(ann, "#REBOOT again"),
            testing::Says(red,
                          "#REBOOT command is not available. Server not running with "
                          "configuration option Debug.AllowReboot=true"));
  EXPECT_EQ(asked.size(), 2u);
  SetRebootHook(nullptr);
}

TEST_F(OperatorTest, DebugAnswersEachSubCommand) {
  const struct {
    std::string_view line;
    std::string want;
  } cases[] = {
      {"#DEBUG MEMPROF STOP", testing::Says(red, "Memory profile not running.")},
      {"#DEBUG memprof sideways", testing::Says(red, "Memory profile, invalid action: SIDEWAYS")},
      {"#DEBUG BLOCKPROF", testing::Says(yellow, "Block profile is stopped.")},
      {"#DEBUG xyzzy", testing::Says(red, "Unknown debug sub-command: XYZZY")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.want);
  }
}

TEST_F(OperatorTest, StartingTheCpuProfileTwice) {
#ifdef LODESTAR_HAVE_PROFILER
  EXPECT_EQ(testing::Type(ann, "#DEBUG CPUPROF START"),
            testing::Says(yellow, "CPU profile started."));
  EXPECT_EQ(testing::Type(ann, "#DEBUG CPUPROF START"),
            testing::Says(red, "CPU profile already running."));
  EXPECT_EQ(testing::Type(ann, "#DEBUG CPUPROF"), testing::Says(green, "CPU profile is running."));
  EXPECT_EQ(testing::Type(ann, "#DEBUG CPUPROF STOP"),
            testing::Says(yellow, "CPU profile stopped."));
#else
  // Sanitizer builds have no profiler: the start fails and says so each time.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(testing::Type(ann, "#DEBUG CPUPROF START"),
              testing::Says(yellow, "CPU profile not started, see log for details."));
  }
  EXPECT_EQ(testing::Type(ann, "#DEBUG CPUPROF"), testing::Says(yellow, "CPU profile is stopped."));
#endif
}

TEST_F(OperatorTest, BlockProfileWritesItsFileInTheWorkingDirectory) {
  const auto home = std::filesystem::current_path();
  char dir[] = "/tmp/cmd-blockprof-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::filesystem::current_path(dir);
  EXPECT_EQ(testing::Type(ann, "#DEBUG BLOCKPROF START"),
            testing::Says(yellow, "Block profile started."));
  EXPECT_EQ(testing::Type(ann, "#DEBUG BLOCKPROF"),
            testing::Says(green, "Block profile is running."));
  EXPECT_EQ(testing::Type(ann, "#DEBUG BLOCKPROF START"),
            testing::Says(red, "Block profile already running."));
  EXPECT_EQ(testing::Type(ann, "#DEBUG BLOCKPROF STOP"),
            testing::Says(yellow, "Block profile stopped."));
  std::ifstream in("blockprof");
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_TRUE(written.str().starts_with("blocking waits on location locks\n")) << written.str();
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
}

// The identity a Thing's dump prints: the first word of its first line.
std::string identity(const std::shared_ptr<has::Thing>& t) {
  const auto first = t->Dump().front();
  const auto start = first.find_first_not_of(' ');
  return first.substr(start, first.find(' ', start) - start);
}

std::string joinedDump(const std::shared_ptr<has::Thing>& t) {
  std::string lines;
  for (const auto& l : t->Dump()) lines += (lines.empty() ? "" : "\n") + l;
  return lines;
}

TEST_F(OperatorTest, DumpByAliasAndByIdentity) {
  auto lamp = World::Item("a lamp", {"LAMP"});
  World::Place(lamp, hall);
  hall->Add({attr::NewAlias({"HALL"})});
  const auto id = identity(lamp);
  ASSERT_TRUE(id.starts_with("0x")) << id;
  std::string upper = id;
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

  EXPECT_EQ(testing::Type(ann, "#DUMP lamp"),
            reset + joinedDump(lamp) + "\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "#DUMP " + id),
            reset + joinedDump(lamp) + "\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "#DUMP " + upper),
            reset + joinedDump(lamp) + "\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "#DUMP hall"),
            reset + joinedDump(hall) + "\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "#DUMP"),
            reset + "What do you want to dump?\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "#DUMP ghost"),
            reset + "There is nothing with alias 'GHOST' to dump.\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "#DUMP 0xzz"),
            testing::Says(red, "Cannot dump 0xzz: not a hexadecimal identity"));
  EXPECT_EQ(testing::Type(ann, "#DUMP 0x"),
            testing::Says(red, "Cannot dump 0x: not a hexadecimal identity"));
}

TEST_F(OperatorTest, DumpOfAFreedThingCannotDump) {
  auto ghost = World::Item("a ghost", {"GHOST"});
  const auto id = identity(ghost);
  ghost.reset();
  EXPECT_EQ(testing::Type(ann, "#DUMP " + id),
            testing::Says(red, "Cannot dump " + id + ": no live Thing has that identity"));
}

TEST_F(OperatorTest, APanicReleasesEveryLockAndReachesTheCaller) {
  auto yard = world.Location("the yard");
  World::Link(hall, attr::North, yard);
  ann.out->Take();
  bob.out->Take();
  EXPECT_THROW(Parse(ann.thing, "#DEBUG PANIC"), std::runtime_error);
  EXPECT_EQ(ann.out->Take(), "");  // nothing is delivered
  EXPECT_EQ(bob.out->Take(), "");
  // Both locations can be locked again: a move needs the hall and the yard.
  EXPECT_EQ(Parse(bob.thing, "NORTH"), "NORTH");
  EXPECT_EQ(attr::FindLocate(bob.thing)->Where(), attr::FindInventory(yard));
  EXPECT_EQ(testing::Type(ann, "LOOK").substr(0, 13), "\033[36mThe hall");
}

}  // namespace
}  // namespace cmd
