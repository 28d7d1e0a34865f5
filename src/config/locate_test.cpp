#include "config/locate.h"

#include <gtest/gtest.h>

#include "config/testing.h"
#include "logging/log.h"

namespace config {
namespace {

using testing::TempDir;
using testing::WorkingDir;

// A working directory holding configuration files in the places an argument
// can point to.
class OpenConfigTest : public ::testing::Test {
 protected:
  OpenConfigTest() : cwd(dir.path) {
    for (const char* f : {"data/config.ykd", "data/x.ykd", "NONE/config.ykd", "conf/config.ykd",
                          "conf/other.ykd"}) {
      dir.Write(f, "Server.Port: 4002\n");
    }
  }

  std::string at(std::string_view rel) const {
    return (std::filesystem::canonical(dir.path) / rel).string();
  }

  TempDir dir;
  WorkingDir cwd;
};

struct Case {
  std::string_view arg;
  std::string_view path;  // the file it names, relative to the working directory
};

TEST_F(OpenConfigTest, FindsTheFileAnArgumentNames) {
  const Case cases[] = {
      {"", "data/config.ykd"},
      {"x.ykd", "data/x.ykd"},
      {"./NONE", "NONE/config.ykd"},
      {"NONE/", "NONE/config.ykd"},
      {"conf", "conf/config.ykd"},
      {"conf/", "conf/config.ykd"},
      {"./conf//", "conf/config.ykd"},
      {"conf/other.ykd", "conf/other.ykd"},
      {"data/../conf", "conf/config.ykd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    logging::Capture cap;
    ConfigFile f = openConfig(c.arg);
    EXPECT_EQ(f.error, "");
    EXPECT_TRUE(f.in.is_open());
    EXPECT_EQ(std::filesystem::canonical(f.path).string(), at(c.path));
    EXPECT_TRUE(std::filesystem::path(f.path).is_absolute());
    EXPECT_TRUE(cap.Contains("Found configuration file: " + f.path));
  }
}

TEST_F(OpenConfigTest, NoneInAnyCaseUsesNoFile) {
  for (std::string_view arg : {"NONE", "none", "NoNe"}) {
    SCOPED_TRACE(arg);
    logging::Capture cap;
    ConfigFile f = openConfig(arg);
    EXPECT_FALSE(f.in.is_open());
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.path, "");
    EXPECT_TRUE(cap.Lines().empty());
  }
}

TEST_F(OpenConfigTest, MissingFileIsAnError) {
  const Case cases[] = {
      {"missing", "missing/config.ykd"},
      {"x.YKD", "x.YKD/config.ykd"},  // the extension is case-sensitive
      {"y.ykd", "data/y.ykd"},        // a bare .ykd name is looked for in data/ only
      {"conf/none.ykd", "conf/none.ykd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    ConfigFile f = openConfig(c.arg);
    EXPECT_FALSE(f.in.is_open());
    EXPECT_EQ(f.error, "open " + at("") + std::string(c.path) + ": No such file or directory");
  }
}

TEST(OpenConfigNoDataTest, NoArgumentWithoutDataDirectoryIsAnError) {
  TempDir dir;
  WorkingDir cwd(dir.path);
  ConfigFile f = openConfig("");
  EXPECT_FALSE(f.in.is_open());
  EXPECT_NE(f.error.find("data/config.ykd: No such file or directory"), std::string::npos)
      << f.error;
}

}  // namespace
}  // namespace config
