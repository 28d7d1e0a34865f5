// A second signal at any moment of a reboot: the process never dies of it.
// A second SIGHUP reboots again (or is refused while a reboot is under way);
// a SIGTERM ends the process in order, every player saved and told.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontend/crypto.h"
#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string rebooting =
    "Debug.AllowReboot: true\nDebug.Operators: " + frontend::AccountHash("account0001") + "\n";
const std::string savedNotice =
    "\033[33m\r\nThe server is shutting down. Your character has been saved.\r\n" + bye;
constexpr int playerCount = 4;

// Milliseconds after the first signal at which the second one goes: a
// sample across the reboot, or with LODESTAR_SIGNAL_SWEEP set every one from
// 0 to 50.
std::vector<int> delays() {
  if (std::getenv("LODESTAR_SIGNAL_SWEEP")) {
    std::vector<int> all;
    for (int ms = 0; ms <= 50; ++ms) all.push_back(ms);
    return all;
  }
  return {0, 3, 8, 14, 17, 20, 24, 28, 35, 50};
}

std::string account(int i) { return "account000" + std::to_string(i + 1); }

int count(const std::string& log, std::string_view text) {
  int n = 0;
  for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// Every reboot asked for has begun and finished; false when that does not
// happen within `within`.
bool rebootsSettled(const Server& server, int atLeast, std::chrono::milliseconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < end) {
    const auto log = server.Log();
    const int begun = count(log, "Rebooting: SIGHUP");
    if (begun >= atLeast && count(log, "Reboot: taking back") == begun) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST(SignalSweepTest, ASecondSighupDuringARebootRebootsAgainOrIsRefused) {
  Server server(rebooting);
  ASSERT_TRUE(server.Running());
  std::vector<std::unique_ptr<Terminal>> players;
  for (int i = 0; i < playerCount; ++i) {
    players.push_back(NewPlayer(server, account(i), "Player" + std::string(1, char('a' + i))));
    ASSERT_TRUE(players.back());
  }
  int begun = 0;
  for (const int ms : delays()) {
    SCOPED_TRACE(testing::Message() << "second SIGHUP " << ms << " ms after the first");
    server.Signal(SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    server.Signal(SIGHUP);
    ASSERT_TRUE(rebootsSettled(server, begun + 1, 20s)) << server.Log();
    std::this_thread::sleep_for(100ms);  // a second reboot that waited has begun
    ASSERT_TRUE(rebootsSettled(server, begun + 1, 20s)) << server.Log();
    begun = count(server.Log(), "Rebooting: SIGHUP");
    ASSERT_FALSE(server.Ended()) << server.Log();
    for (auto& p : players) {
      p->Take();
      p->Send("look\n");
      ASSERT_TRUE(p->ReadUntil("A bare room for tests.", 15s))
          << testing::PrintToString(p->Received()) << server.Log();
    }
  }
  EXPECT_FALSE(server.Ended());
}

TEST(SignalSweepTest, SigtermDuringARebootStopsInOrderWithEveryoneSaved) {
  Server server(rebooting);
  ASSERT_TRUE(server.Running());
  for (int i = 0; i < playerCount; ++i) {
    ASSERT_TRUE(NewPlayer(server, account(i), "Player" + std::string(1, char('a' + i))));
  }
  ASSERT_TRUE(server.Logged("Player saved:", playerCount, 5s));  // each new player's first save
  for (const int ms : delays()) {
    SCOPED_TRACE(testing::Message() << "SIGTERM " << ms << " ms after SIGHUP");
    std::vector<std::unique_ptr<Terminal>> players;
    for (int i = 0; i < playerCount; ++i) {
      players.push_back(LogIn(server, account(i)));
      ASSERT_TRUE(players.back());
      ASSERT_NE(Answer(*players.back(), "1").find("The Test Room"), std::string::npos);
    }
    server.Signal(SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    server.Signal(SIGTERM);
    for (auto& p : players) {
      ASSERT_TRUE(p->ReadToEnd(20s)) << server.Log();
      EXPECT_TRUE(p->Received().ends_with(savedNotice))
          << testing::PrintToString(p->Received()) << server.Log();
    }
    ASSERT_EQ(server.Exited(15s), 0) << server.Log();
    ASSERT_TRUE(server.Restart());
  }
}

// The log goes to a pipe whose reader has gone (a log collector that
// stopped): writing to it fails, and the server runs on.
TEST(SignalTest, ALogPipeWithoutAReaderDoesNotEndTheServer) {
  config::testing::TempDir dir;
  dir.Write("zones/test.ykd", testZone);
  const auto port = FreePort();
  const auto config = dir.Write(
      "config.ykd", "Server.Port: " + std::to_string(port) + "\nStats.Rate: 0s\n\nWelcome!\n");
  const char* built = std::getenv("LODESTAR_BINARY_DIR");
  const auto program = std::filesystem::path(built ? built : "build/debug") / "src/server/lodestar";
  int log[2];
  ASSERT_EQ(::pipe(log), 0);
  ::close(log[0]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(log[1], STDERR_FILENO);
    ::execl(program.c_str(), program.c_str(), config.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(log[1]);
  std::unique_ptr<Terminal> t;
  for (int tries = 0; tries < 100 && !(t && t->Connected()); ++tries) {
    std::this_thread::sleep_for(50ms);
    t = std::make_unique<Terminal>(port);
  }
  EXPECT_TRUE(t->ReadUntil(greeting, 5s)) << testing::PrintToString(t->Received());
  ::kill(pid, SIGTERM);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      FAIL() << "lodestar did not end";
    }
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace e2e
