// Reading a player file back: the text a save writes rebuilds the same
// character, and a damaged file is refused without leaving Things behind.
#include "players/read.h"

#include <gtest/gtest.h>

#include <sstream>

#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/nesting.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "logging/log.h"
#include "players/write.h"

namespace players {
namespace {

const std::string account = "Account: 0123\nPassword: digest\nSalt: pepper\n";

class ReadTest : public ::testing::Test {
 protected:
  config::testing::TempDir dir;
  logging::Conn log = logging::NewConn(7);

  void SetUp() override {
    config::testing::ResetSettings();
    attr::RegisterMarshalers();
    config::Server.DataDir = dir.path.string();
    std::filesystem::create_directories(dir.path / "players");
  }
  void TearDown() override { config::testing::ResetSettings(); }

  static recordjar::Jar parse(const std::string& text) {
    std::istringstream in(text);
    return recordjar::Read(in, "description");
  }
};

TEST_F(ReadTest, WhatASaveWritesReadsBackAsTheSameCharacter) {
  const std::string text = account +
                           "%%\nRef: ANN\nName: Ann\nAlias: ANN\nInventory: BAG\n\nAn adventurer.\n"
                           "%%\nRef: BAG\nName: a bag\nAlias: BAG\nInventory: COIN\n"
                           "%%\nRef: COIN\nName: a coin\nAlias: COIN\n";
  ASSERT_TRUE(Write({"0123", "Ann", text}));
  const auto data = Read("0123", log);
  ASSERT_TRUE(data);
  const auto jar = parse(*data);
  auto ann = Assemble(jar, "0123", log);
  ASSERT_TRUE(ann);
  EXPECT_EQ(attr::FindName(ann)->GetName(""), "Ann");
  EXPECT_TRUE(attr::FindAlias(ann)->HasAlias("PLAYER"));
  const auto carried = attr::FindInventory(ann)->Contents();
  ASSERT_EQ(carried.size(), 1u);
  const auto inBag = attr::FindInventory(carried[0])->Contents();
  ASSERT_EQ(inBag.size(), 1u);
  EXPECT_EQ(attr::FindName(inBag[0])->GetName(""), "a coin");

  // Composed again, the character gives the records it was read from.
  auto player = attr::NewPlayer(nullptr);
  player->GetAccount().Unmarshal(jar.front());
  ann->Add({player});
  const auto again = Compose(ann, nullptr);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->account, "0123");
  auto reread = parse(again->text);
  ASSERT_EQ(reread.size(), jar.size());
  for (std::size_t i = 1; i < jar.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reread[i]["NAME"], jar[i].at("NAME"));
    EXPECT_EQ(reread[i].count("INVENTORY"), jar[i].count("INVENTORY"));
  }
  ann->Free();
}

TEST_F(ReadTest, AnUnreadableFileIsLogged) {
  logging::Capture cap;
  EXPECT_EQ(Read("4567", log), std::nullopt);
  EXPECT_TRUE(cap.Contains("[7] Error opening account: 4567.ykd"));
}

// Bags nested `depth` deep in Ann, in file order or, `reversed`, each bag's
// record before the record of the bag holding it.
std::string nestedBags(int depth, bool reversed = false) {
  std::vector<std::string> records{"Ref: ANN\nName: Ann\nInventory: B1\n"};
  for (int i = 1; i <= depth; ++i) {
    records.push_back("Ref: B" + std::to_string(i) + "\nName: a bag\nInventory: B" +
                      std::to_string(i + 1) + "\n");
  }
  if (reversed) std::reverse(records.begin() + 1, records.end());
  std::string file = account;
  for (const auto& r : records) file += "%%\n" + r;
  return file;
}

TEST_F(ReadTest, ThingsNestedDeeperThanTheLimitAreRefused) {
  config::Inventory.MaxDepth = 3;
  const struct {
    const char* name;
    std::string text;
    std::string logged;  // empty: assembled
  } cases[] = {
      {"at the limit", nestedBags(3), ""},
      {"at the limit, out of order", nestedBags(3, true), ""},
      {"one deeper", nestedBags(4),
       "[7] [Record 4] Inventory nested deeper than 3 levels: 0123.ykd"},
      // Each chain is short on its own; the record that joins them is named.
      {"one deeper, out of order", nestedBags(4, true),
       "[7] [Record 5] Inventory nested deeper than 3 levels: 0123.ykd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto things = attr::ThingCount();
    logging::Capture cap;
    auto ann = Assemble(parse(c.text), "0123", log);
    EXPECT_EQ(ann == nullptr, !c.logged.empty());
    if (!c.logged.empty()) {
      EXPECT_TRUE(cap.Contains(c.logged)) << ::testing::PrintToString(cap.Lines());
    }
    if (ann) {
      EXPECT_EQ(attr::Height(ann, 10), 3u);
      ann->Free();
    }
    EXPECT_EQ(attr::ThingCount(), things) << "nothing left behind";
  }
}

}  // namespace
}  // namespace players
