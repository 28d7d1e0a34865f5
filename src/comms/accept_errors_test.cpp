#include "comms/accept_errors.h"

#include <gtest/gtest.h>

namespace comms {
namespace {

using namespace std::chrono_literals;

TEST(AcceptErrorsTest, RunningOutOfDescriptorsPausesLongerUpToASecond) {
  AcceptErrors e;
  const auto t0 = AcceptErrors::Clock::now();
  const std::chrono::milliseconds pauses[] = {10ms, 20ms, 40ms, 80ms, 160ms, 320ms, 640ms, 1s, 1s};
  for (const auto want : pauses) {
    e.Failed("Too many open files", true, t0);
    EXPECT_EQ(e.Pause(), want);
  }
  e.Accepted(t0);
  EXPECT_EQ(e.Pause(), 0ms);
  e.Failed("Too many open files", true, t0);
  EXPECT_EQ(e.Pause(), 10ms);
  // A failure that waiting cannot end does not pause.
  e.Failed("Connection aborted", false, t0);
  EXPECT_EQ(e.Pause(), 0ms);
}

// 36,000 lines a second used to fill the log.
TEST(AcceptErrorsTest, LogsAtMostOneLineASecondWithTheCount) {
  AcceptErrors e;
  const auto t0 = AcceptErrors::Clock::now();
  EXPECT_EQ(e.Failed("Too many open files", true, t0),
            "Error accepting connection: Too many open files");
  for (int i = 1; i <= 36000; ++i) {
    ASSERT_EQ(e.Failed("Too many open files", true, t0 + i * 27us), std::nullopt) << i;
  }
  EXPECT_EQ(e.Failed("Too many open files", true, t0 + 1s),
            "Error accepting connection: Too many open files (36001 failures since the last "
            "report)");
  e.Failed("Too many open files", true, t0 + 1200ms);
  // What is left is reported once an accept succeeds, still a second apart.
  EXPECT_EQ(e.Accepted(t0 + 1500ms), std::nullopt);
  EXPECT_EQ(e.Accepted(t0 + 2s), "Error accepting connection: Too many open files");
  EXPECT_EQ(e.Accepted(t0 + 5s), std::nullopt);
  // Another listener's lines name it.
  EXPECT_EQ(AcceptErrors("metrics ").Failed("Too many open files", true, t0),
            "Error accepting metrics connection: Too many open files");
}

}  // namespace
}  // namespace comms
