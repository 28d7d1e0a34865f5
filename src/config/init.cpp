#include "config/init.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/filesystem_check.h"
#include "config/locate.h"
#include "config/random.h"
#include "config/settings.h"
#include "logging/log.h"
#include "recordjar/recordjar.h"

namespace config {
namespace {

constexpr std::string_view freeText = "server.greeting";

// The first positional argument, or "" without one; further ones are ignored.
// Ends the process on an argument that begins with a dash (usage, failure),
// negative numbers, -h and --help included: the server takes no options.
std::string commandLine(int argc, char** argv) {
  CLI::App app{"Lodestar: a multi-user text adventure server.", "lodestar"};
  app.set_help_flag();
  std::string config;
  app.add_option("config", config,
                 "configuration file, its directory, or NONE (default: data/config.ykd)");
  app.allow_extras();
  app.failure_message(CLI::FailureMessage::help);
  try {
    app.parse(argc, argv);
    std::vector<std::string> options;
    for (const std::string& arg : app.remaining()) {
      if (arg.starts_with('-')) options.push_back(arg);
    }
    if (config.starts_with('-')) options.insert(options.begin(), config);
    if (!options.empty()) throw CLI::ExtrasError(app.get_name(), options);
  } catch (const CLI::ParseError& e) {
    std::exit(app.exit(e));
  }
  return config;
}

}  // namespace

void Init(int argc, char** argv) {
  logging::UseLongFormat();
  LOG("Server started, logging using UTC timezone.");
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  Seed(static_cast<std::uint64_t>(std::chrono::nanoseconds(now).count()));
  const auto problems = Configure(commandLine(argc, argv));
  if (Server.StrictSettings && !problems.empty()) {
    LOG("Refusing to start: {} {} cannot be used, and Server.StrictSettings is on", problems.size(),
        problems.size() == 1 ? "setting" : "settings");
    spdlog::default_logger_raw()->flush();
    std::exit(EXIT_FAILURE);
  }
}

std::vector<std::string> Configure(std::string_view argument) {
  ConfigFile file = openConfig(argument);
  if (!file.error.empty()) {
    LOG("Configuration file error: {}", file.error);
    return {};
  }
  if (!file.in.is_open()) {
    LOG("No configuration file used. Using defaults.");
    return {};
  }
  Server.DataDir = std::filesystem::path(file.path).parent_path().string();
  LOG("Loading: {}", file.path);
  const recordjar::Jar jar = recordjar::Read(file.in, freeText);
  file.in.close();
  auto problems = Apply(jar);
  if (Debug.JournalLog && logging::StderrIsJournal()) logging::LeaveTimesToJournal();
  LOG("Data Path: {}", Server.DataDir);

  const CheckResult check = filesystemCheck(Server.DataDir);
  Server.SetPermissions = check.ok;
  LOG("Set permissions on player account files: {}", check.ok);
  if (!check.error.empty()) LOG("Error checking permissions, {}", check.error);

  if (!Debug.LongLog) {
    logging::UseShortFormat();
    LOG("Switching to short log format.");
  }
  return problems;
}

}  // namespace config
