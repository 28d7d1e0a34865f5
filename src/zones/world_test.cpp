// Loads the shipped world (data/ under the repository root, the working
// directory of the tests) and fails on any problem the loader reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/adjectives.h"
#include "attr/find.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "cmd/state.h"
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

// A Thing a player may carry off: no scenery, no player, no GET veto.
bool carryable(const std::shared_ptr<has::Thing>& t) {
  return !attr::FindNarrative(t)->Found() && !attr::FindPlayer(t)->Found() &&
         !attr::FindVetoes(t)->Check({"GET"});
}

// Every carryable the world placed, in locations and in containers at any depth.
std::vector<std::shared_ptr<has::Thing>> carryables() {
  std::vector<std::shared_ptr<has::Thing>> found;
  for (const auto& [zref, z] : Zones()) {
    for (const auto& [lref, l] : z.locations) {
      std::vector<std::shared_ptr<has::Inventory>> todo{attr::FindInventory(l.thing)};
      while (!todo.empty()) {
        const auto inv = todo.back();
        todo.pop_back();
        for (const auto& inside : {inv->Narratives(), inv->Contents()}) {
          for (const auto& t : inside) {
            if (carryable(t)) found.push_back(t);
            if (const auto held = attr::FindInventory(t); held->Found()) todo.push_back(held);
          }
        }
      }
    }
  }
  return found;
}

// The names a player reads in "You see a chart of the harbour mouth here."
// and types after GET, split as the command reads them: CHART, HARBOUR MOUTH.
std::vector<std::vector<std::string>> typedNames(const std::shared_ptr<has::Thing>& t) {
  std::string name = attr::FindName(t)->GetName("");
  for (char& c : name) {
    if (c == ',' || c == '.' || c == ';' || c == '!' || c == '?') c = ' ';
  }
  cmd::state s(nullptr);
  s.tokenize("GET " + name);
  return s.names;
}

TEST_F(WorldTest, EveryCarryableAnswersToEveryWordOfItsName) {
  Load();
  const auto all = carryables();
  EXPECT_GE(all.size(), 20u);
  for (const auto& t : all) {
    for (const auto& words : typedNames(t)) {
      for (const auto& w : words) {
        EXPECT_NE(attr::Answers(t, std::vector{w}), attr::Naming::None)
            << attr::FindName(t)->GetName("") << ": " << w;
      }
    }
  }
}

// Dropped anywhere it may be dropped, a carryable comes back up by the name
// shown for it: no scenery there answers to those words first (the pocket
// compass in Compass Square, the folded note in the boatbuilder's shed, the
// hurricane lamp in Lantern Street).
TEST_F(WorldTest, EveryCarryableCanBePickedUpWhereverItCanBeDropped) {
  Load();
  std::vector<std::shared_ptr<has::Inventory>> places;
  for (const auto& [zref, z] : Zones()) {
    for (const auto& [lref, l] : z.locations) {
      if (!attr::FindVetoes(l.thing)->Check({"DROP"}))
        places.push_back(attr::FindInventory(l.thing));
    }
  }
  for (const auto& t : carryables()) {
    if (attr::FindVetoes(t)->Check({"DROP"})) continue;
    const auto name = typedNames(t).front();
    const auto from = attr::FindLocate(t)->Where();
    for (const auto& place : places) {
      // Dropped: moved to the end of the place's contents, as DROP does.
      auto outer = from->Outermost();
      has::Inventory* first = outer.get();
      has::Inventory* second = place.get() == first ? nullptr : place.get();
      if (second && second->LockID() < first->LockID()) std::swap(first, second);
      first->Lock();
      if (second) second->Lock();
      from->Move(t, place);
      EXPECT_EQ(place->SearchName(name), t) << attr::FindName(t)->GetName("") << " in "
                                            << attr::FindName(place->Parent())->GetName("");
      place->Move(t, from);
      if (second) second->Unlock();
      first->Unlock();
    }
  }
}

}  // namespace
}  // namespace zones
