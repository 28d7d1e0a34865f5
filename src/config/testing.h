// Helpers for the configuration tests: a scratch directory and a way to put
// every setting back to its default.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace config::testing {

inline void ResetSettings() {
  Server = {};
  Stats = {};
  Inventory = {};
  Login = {};
  Debug = {};
  Telnet = {};
  Chat = {};
  Commands = {};
  Naming = {};
}

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("lodestar-config-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes `content` to `name` (relative to the directory, parents made).
  std::filesystem::path Write(std::string_view name, std::string_view content) const {
    const auto file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

  std::filesystem::path path;
};

// Makes `dir` the working directory while it lives.
class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& dir) : old(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDir() { std::filesystem::current_path(old); }
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

 private:
  std::filesystem::path old;
};

}  // namespace config::testing
