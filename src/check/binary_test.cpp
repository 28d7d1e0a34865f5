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
#include "zones/fixtures.h"

namespace {

using testing::HasSubstr;
using testing::Not;

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome checkDir(const std::filesystem::path& dir, std::string_view options = "") {
  const char* build = std::getenv("LODESTAR_BINARY_DIR");
  EXPECT_NE(build, nullptr) << "run through ctest";
  const std::string command = std::string(build ? build : ".") + "/src/check/lodestar-check " +
                              std::string(options) + " '" + dir.string() + "' 2>&1";
  Outcome o;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return o;
  std::array<char, 4096> buf;
  while (const auto n = std::fread(buf.data(), 1, buf.size(), pipe)) o.output.append(buf.data(), n);
  const int raw = pclose(pipe);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return o;
}

// Only the largest templates near the bound are listed, largest first,
// unless every one is asked for.
TEST(CheckBinaryTest, LargeTemplatesAreListedAfterTheFindings) {
  config::testing::TempDir dir;
  dir.Write("config.ykd", "");
  dir.Write("zones/diamond.ykd", zones::fixtures::Diamond(20));
  const std::string a0 = "diamond.ykd:19: record 5 (A0): note: one copy makes 2097151 things\n";
  const std::string box = "diamond.ykd:15: record 4 (BOX): note: one copy makes 1 thing\n";

  const Outcome large = checkDir(dir.path);
  EXPECT_EQ(large.status, 1) << large.output;
  EXPECT_THAT(large.output,
              HasSubstr("not put into HALL (diamond.ykd, record 2, line 4)\n" + a0 +
                        "diamond.ykd:24: record 6 (B0): note: one copy makes 2097151 things\n"
                        "diamond.ykd:29: record 7 (A1): note: one copy makes 1048575 things\n"));
  // 24 templates make 1,000 things or more: A0 to A11 and B0 to B11.
  EXPECT_THAT(large.output,
              HasSubstr("diamond.ykd:64: record 14 (B4): note: one copy makes 131071 things\n"
                        "... and 14 more large templates (--templates lists every template).\n"));
  EXPECT_THAT(large.output, Not(HasSubstr(box)));
  EXPECT_THAT(large.output, HasSubstr("1 zone: 1 error, 0 warnings."));

  const Outcome every = checkDir(dir.path, "--templates");
  EXPECT_THAT(every.output, HasSubstr(box + a0));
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
