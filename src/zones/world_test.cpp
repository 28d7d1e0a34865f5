// Loads the shipped world (data/ under the repository root, the working
// directory of the tests) and fails on any problem the loader reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/find.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "logging/log.h"
#include "text/unicode.h"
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

class WorldTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("src/zones/zones.h")) << "run from the repository root";
    attr::RegisterMarshalers();
    config::Server.DataDir = std::filesystem::absolute("data").string();
  }
  void TearDown() override {
    Reset();
    config::testing::ResetSettings();
  }
};

TEST_F(WorldTest, ShippedZonesLoadWithoutComplaint) {
  logging::Capture cap;

  Load();

  for (const auto& line : cap.Lines()) EXPECT_TRUE(progress(line)) << line;
  EXPECT_FALSE(Zones().empty());
  EXPECT_NE(attr::PickStart(), nullptr) << "the world has no start location";
}

// Whether some word of the name `thing` shows to players finds `thing` itself
// in `where`, the inventory it lies in.
bool answersToItsName(const has::Inventory& where, const std::shared_ptr<has::Thing>& thing) {
  const std::string name = text::ToUpper(attr::FindName(thing)->GetName(""));
  std::string word;
  for (const char c : name + ' ') {
    if (c == ' ' || c == '-') {
      if (!word.empty() && where.Search(word) == thing) return true;
      word.clear();
    } else if (c != '\'' && c != ',') {
      word.push_back(c);
    }
  }
  return false;
}

// A player reads "You see a tide table here." or "You take a tide table from
// a canvas satchel." and types a word of that name; it must reach that very
// thing, wherever the world put it.
TEST_F(WorldTest, EveryThingAnswersToAWordOfItsName) {
  Load();

  for (const auto& [zref, z] : Zones()) {
    for (const auto& [lref, l] : z.locations) {
      const auto location = attr::FindInventory(l.thing);
      location->Lock();  // timed actions may already be running
      std::vector<std::shared_ptr<has::Inventory>> todo{location};
      while (!todo.empty()) {
        const auto inv = todo.back();
        todo.pop_back();
        for (const auto& inside : {inv->Narratives(), inv->Contents()}) {
          for (const auto& t : inside) {
            EXPECT_TRUE(answersToItsName(*inv, t))
                << zref << ":" << lref << ": " << attr::FindName(t)->GetName("(no name)");
            if (const auto held = attr::FindInventory(t); held->Found()) todo.push_back(held);
          }
        }
      }
      location->Unlock();
    }
  }
}

}  // namespace
}  // namespace zones
