// Loads the shipped world (data/ under the repository root, the working
// directory of the tests) and fails on any problem the loader reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "attr/start.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "logging/log.h"
#include "zones/zones.h"

namespace zones {
namespace {

// The lines a clean load writes: progress, never a complaint.
bool progress(std::string_view line) {
  for (std::string_view ok : {"Loading zones", "Searching for zones matching: ", "Loading ",
                              "Loaded ", "  ", "Finished loading "}) {
    if (line.starts_with(ok)) return true;
  }
  return false;
}

TEST(WorldTest, ShippedZonesLoadWithoutComplaint) {
  ASSERT_TRUE(std::filesystem::exists("src/zones/zones.h")) << "run from the repository root";
  attr::RegisterMarshalers();
  config::Server.DataDir = std::filesystem::absolute("data").string();
  logging::Capture cap;

  Load();

  for (const auto& line : cap.Lines()) EXPECT_TRUE(progress(line)) << line;
  EXPECT_FALSE(Zones().empty());
  EXPECT_NE(attr::PickStart(), nullptr) << "the world has no start location";
  Reset();
  config::testing::ResetSettings();
}

}  // namespace
}  // namespace zones
