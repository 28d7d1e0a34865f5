#include "config/init.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "config/testing.h"
#include "logging/log.h"

namespace config {
namespace {

using testing::TempDir;
using testing::WorkingDir;
using Lines = std::vector<std::string>;

// Each test starts and ends on default settings and the long log format.
class ConfigureTest : public ::testing::Test {
 protected:
  ConfigureTest() { testing::ResetSettings(); }
  ~ConfigureTest() override {
    testing::ResetSettings();
    logging::UseLongFormat();
  }

  // The lines Configure logs for `argument`.
  static Lines configure(std::string_view argument) {
    logging::Capture cap;
    Configure(argument);
    return cap.Lines();
  }

  std::string canonical() const { return std::filesystem::canonical(dir.path).string(); }

  TempDir dir;
};

TEST_F(ConfigureTest, LoadsTheFileAndLogsEachStep) {
  dir.Write("config.ykd", "Server.Port: 4009\nServer.Greeting: [GREEN]Hello\n");
  const std::string file = canonical() + "/config.ykd";
  EXPECT_EQ(configure(dir.path.string()), (Lines{
                                              "Found configuration file: " + file,
                                              "Loading: " + file,
                                              "Data Path: " + canonical(),
                                              "Set permissions on player account files: true",
                                              "Switching to short log format.",
                                          }));
  EXPECT_EQ(Server.Port, Port{4009});
  EXPECT_EQ(Server.Greeting, "\033[32mHello");
  EXPECT_EQ(Server.DataDir, canonical());
  EXPECT_TRUE(Server.SetPermissions);
}

TEST_F(ConfigureTest, LongLogKeepsTheLongFormat) {
  dir.Write("config.ykd", "Debug.LongLog: true\n");
  const Lines lines = configure(dir.path.string());
  EXPECT_TRUE(Debug.LongLog);
  EXPECT_EQ(lines.back(), "Set permissions on player account files: true");
}

TEST_F(ConfigureTest, FileWithoutRecordsIsAFileWithoutSettings) {
  for (std::string_view content : {"", "// nothing set here\n\n", "%%\n%%\n"}) {
    SCOPED_TRACE(content);
    dir.Write("config.ykd", content);
    const Lines lines = configure(dir.path.string());
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "Data Path: " + canonical());
    EXPECT_EQ(Server.Port, Port{4001});
    EXPECT_EQ(Server.DataDir, canonical());
  }
}

TEST_F(ConfigureTest, UnopenableFileKeepsTheDefaults) {
  WorkingDir cwd(dir.path);  // no data/config.ykd here
  const Lines lines = configure("");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Configuration file error: open " + canonical() +
                          "/data/config.ykd: No such file or directory");
  EXPECT_EQ(Server.Host, "127.0.0.1");
  EXPECT_EQ(Server.Port, Port{4001});
  EXPECT_EQ(Server.DataDir, ".");
  EXPECT_FALSE(Server.SetPermissions);
}

TEST_F(ConfigureTest, NoneUsesTheDefaults) {
  dir.Write("data/config.ykd", "Server.Port: 4009\n");
  WorkingDir cwd(dir.path);
  EXPECT_EQ(configure("None"), Lines{"No configuration file used. Using defaults."});
  EXPECT_EQ(Server.Port, Port{4001});
  EXPECT_EQ(Server.DataDir, ".");
}

// The command line ends the process itself, so these run in a child process.
TEST(InitDeathTest, CommandLine) {
  const auto init = [](std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Init(static_cast<int>(argv.size()), argv.data());
    std::exit(7);  // Init returned: the configuration was loaded
  };
  const auto failed = [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; };
  EXPECT_EXIT(init({"lodestar", "-x"}), failed, "-x.*Usage: lodestar");
  EXPECT_EXIT(init({"lodestar", "--port=4001"}), failed, "Usage: lodestar");
  EXPECT_EXIT(init({"lodestar", "-5"}), failed, "Usage: lodestar");
  EXPECT_EXIT(init({"lodestar", "NONE", "-x"}), failed, "Usage: lodestar");
  EXPECT_EXIT(init({"lodestar", "-h"}), failed, "-h.*Usage: lodestar");
  EXPECT_EXIT(init({"lodestar", "--help"}), failed, "--help.*Usage: lodestar");
  EXPECT_EXIT(init({"lodestar", "NONE"}), ::testing::ExitedWithCode(7),
              "No configuration file used. Using defaults.");
  EXPECT_EXIT(init({"lodestar", "NONE", "extra"}), ::testing::ExitedWithCode(7), "");
}

// With Server.StrictSettings on, a setting that cannot be read or used
// stops the start; off (the default), the server starts on the codec's value.
TEST(InitDeathTest, StrictSettingsRefuseAnUnusableSetting) {
  TempDir dir;
  const auto init = [&dir](std::string_view settings) {
    std::string file = dir.Write("config.ykd", settings).string();
    std::string program = "lodestar";
    char* argv[] = {program.data(), file.data()};
    Init(2, argv);
    std::exit(7);  // Init returned: the server would start
  };
  EXPECT_EXIT(init("Server.StrictSettings: true\nServer.MaxPlayers: lots\nServer.Port: 99999\n"),
              ::testing::ExitedWithCode(EXIT_FAILURE),
              "Setting SERVER.MAXPLAYERS: cannot read \"lots\": expected a whole number.*"
              "Refusing to start: 2 settings cannot be used, and Server.StrictSettings is on");
  EXPECT_EXIT(init("Server.StrictSettings: true\nServer.Colour: blue\n"),
              ::testing::ExitedWithCode(EXIT_FAILURE),
              "Refusing to start: 1 setting cannot be used");
  EXPECT_EXIT(init("Server.MaxPlayers: lots\n"), ::testing::ExitedWithCode(7),
              "cannot read \"lots\"");
  EXPECT_EXIT(init("Server.StrictSettings: true\nServer.MaxPlayers: 0\n"),
              ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace config
