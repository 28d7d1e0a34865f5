#include "config/filesystem_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "config/testing.h"

namespace config {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(FilesystemCheckTest, WritableDirectoryPassesAndKeepsNoProbe) {
  TempDir dir;
  dir.Write("check.tmp", "stale probe from an earlier run");
  const CheckResult r = filesystemCheck(dir.path.string());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(fs::exists(dir.path / "check.tmp"));
}

TEST(FilesystemCheckTest, DirectoryThatCannotHoldTheProbeFails) {
  TempDir dir;
  dir.Write("file", "");
  const struct {
    std::string_view name, op, why;
  } cases[] = {
      {"missing", "open", "No such file or directory"},
      {"file", "remove", "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string probe = (dir.path / c.name / "check.tmp").string();
    const CheckResult r = filesystemCheck((dir.path / c.name).string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, std::string(c.op) + " " + probe + ": " + std::string(c.why));
  }
}

TEST(FilesystemCheckTest, ReadOnlyDirectoryFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  TempDir dir;
  fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
  const CheckResult r = filesystemCheck(dir.path.string());
  fs::permissions(dir.path, fs::perms::owner_all);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "open " + (dir.path / "check.tmp").string() + ": Permission denied");
}

}  // namespace
}  // namespace config
