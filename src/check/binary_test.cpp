// Runs the lodestar-check program itself on small worlds and reads its exit
// status and output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/testing.h"

namespace {

using testing::HasSubstr;

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome checkDir(const std::filesystem::path& dir) {
  const char* build = std::getenv("LODESTAR_BINARY_DIR");
  EXPECT_NE(build, nullptr) << "run through ctest";
  const std::string command =
      std::string(build ? build : ".") + "/src/check/lodestar-check '" + dir.string() + "' 2>&1";
  Outcome o;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return o;
  std::array<char, 4096> buf;
  while (const auto n = std::fread(buf.data(), 1, buf.size(), pipe)) o.output.append(buf.data(), n);
  const int raw = pclose(pipe);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return o;
}

TEST(CheckBinaryTest, ExitStatusSaysCleanErrorsOrWarningsOnly) {
  const std::string header = "Zone: Test\n Ref: T\n%%\nRef: A\nStart:\n";
  const struct {
    std::string_view name;
    std::string zone;
    int status;
    std::string_view says;
  } cases[] = {
      {"clean", header + "Exits: E→B\n%%\nRef: B\nExits: W→A\n", 0, "1 zone: no problems found."},
      {"a one-way exit", header + "Exits: E→B\n%%\nRef: B\nExits: N→B\n", 2,
       "t.ykd:4: record 2 (A): warning: the east exit leads to B, which has no exit back\n"
       "1 zone: 0 errors, 1 warning."},
      {"an exit to nowhere", header + "Exits: E→B\n", 1,
       "t.ykd:4: record 2 (A): error: Location A: cannot link east exit to missing ref B\n"
       "1 zone: 1 error, 0 warnings."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::testing::TempDir dir;
    dir.Write("config.ykd", "");
    dir.Write("zones/t.ykd", c.zone);
    const Outcome o = checkDir(dir.path);
    EXPECT_EQ(o.status, c.status) << o.output;
    EXPECT_THAT(o.output, HasSubstr(c.says));
  }
}

}  // namespace
