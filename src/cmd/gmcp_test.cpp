// The GMCP messages commands send beside their text: who receives which
// payload, marked droppable or not, and who receives none.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "attr/door.h"
#include "attr/narrative.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "stats/players.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;
using testing::World;
using json = nlohmann::json;

// One GMCP message as a client received it.
struct Data {
  std::string name;
  json payload;
  bool droppable = false;
  bool operator==(const Data&) const = default;
};

void PrintTo(const Data& d, std::ostream* os) {
  *os << d.name << ' ' << d.payload.dump() << (d.droppable ? " (droppable)" : "");
}

// A connection whose client announced `packages` (GMCP Core.Supports).
class Client : public testing::Recorder, public has::Terminal {
 public:
  explicit Client(std::vector<std::string> packages) : packages(std::move(packages)) {}
  has::Terminal* GetTerminal() override { return this; }
  void HideInput(bool) override {}
  bool Takes(std::string_view name) const override {
    for (const auto& p : packages) {
      if (name == p || (name.size() > p.size() && name.starts_with(p) && name[p.size()] == '.'))
        return true;
    }
    return false;
  }
  void SendData(std::string_view name, std::string_view payload, has::Drop drop) override {
    ASSERT_TRUE(Takes(name)) << name;
    locks::MutexLock lock(mu);
    data.push_back({std::string(name), json::parse(payload), drop == has::Drop::whenBehind});
  }
  int Width() const override { return 80; }

  // The messages received since the last TakeData.
  std::vector<Data> TakeData() {
    locks::MutexLock lock(mu);
    return std::exchange(data, {});
  }
  // Those named `name` among them.
  std::vector<Data> TakeData(std::string_view name) {
    std::vector<Data> named;
    for (auto& d : TakeData()) {
      if (d.name == name) named.push_back(std::move(d));
    }
    return named;
  }

 private:
  const std::vector<std::string> packages;
  locks::Mutex mu;
  std::vector<Data> data GUARDED_BY(mu);
};

Data channelText(std::string_view channel, std::string_view talker, std::string_view text,
                 bool droppable) {
  return {
      "Comm.Channel.Text", {{"channel", channel}, {"talker", talker}, {"text", text}}, droppable};
}
json someone(std::string_view name) { return {{"name", name}, {"fullname", name}}; }

// Ann and Bob in the hall, whose north exit leads to the study where Cat
// stands; Dan, whose client takes no GMCP, in the hall too. Everyone but Dan
// announced Room and Comm.
class GmcpTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall"),
                               study = world.Location("the study");
  std::shared_ptr<Client> annOut = client(), bobOut = client(), catOut = client(),
                          danOut = std::make_shared<Client>(std::vector<std::string>{});
  testing::Player ann = World::NewPlayer("Ann", hall, annOut),
                  bob = World::NewPlayer("Bob", hall, bobOut),
                  cat = World::NewPlayer("Cat", study, catOut),
                  dan = World::NewPlayer("Dan", hall, danOut);

  static std::shared_ptr<Client> client() {
    return std::make_shared<Client>(std::vector<std::string>{"Room", "Comm"});
  }
  void SetUp() override {
    World::Link(hall, attr::North, study);
    for (auto* p : {&ann, &bob, &cat, &dan}) stats::Add(p->thing);
  }
  void TearDown() override {
    for (auto* p : {&ann, &bob, &cat, &dan}) stats::Remove(p->thing);
  }
  void takeAll() {
    for (auto* c : {&annOut, &bobOut, &catOut, &danOut}) (*c)->TakeData();
  }
};

TEST_F(GmcpTest, SpeechGoesOutOnItsChannelToEachListener) {
  const struct {
    const char* line;
    std::vector<Data> ann, bob, cat;
  } cases[] = {
      {"SAY hi \033[2Jthere",
       {channelText("say", "Ann", "You say: hi [2Jthere", false)},
       {channelText("say", "Ann", "Ann says: hi [2Jthere", true)},
       {}},
      {"TELL cat The tide is in",
       {channelText("tell", "Ann", "You tell Cat: The tide is in", false)},
       {},
       {channelText("tell", "Ann", "Ann tells you: The tide is in", true)}},
      {"EMOTE waves\a",
       {channelText("emote", "Ann", "Ann waves", false)},
       {channelText("emote", "Ann", "Ann waves", true)},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    takeAll();
    testing::Type(ann, c.line);
    EXPECT_EQ(annOut->TakeData(), c.ann);
    EXPECT_EQ(bobOut->TakeData(), c.bob);
    EXPECT_EQ(catOut->TakeData(), c.cat);
    EXPECT_EQ(danOut->TakeData(), std::vector<Data>{});
  }
}

TEST_F(GmcpTest, RefusedSpeechSendsNothing) {
  for (const char* line : {"TELL", "TELL nobody hi", "TELL ann hi", "TELL cat", "EMOTE", "SAY"}) {
    SCOPED_TRACE(line);
    takeAll();
    testing::Type(ann, line);
    EXPECT_EQ(annOut->TakeData(), std::vector<Data>{});
    EXPECT_EQ(bobOut->TakeData(), std::vector<Data>{});
    EXPECT_EQ(catOut->TakeData(), std::vector<Data>{});
  }
}

TEST_F(GmcpTest, MovingTellsBothPlacesAndTheMoverWhoIsThere) {
  takeAll();
  testing::Type(ann, "N");
  EXPECT_EQ(annOut->TakeData("Room.Players"),
            std::vector<Data>({{"Room.Players", json::array({someone("Ann"), someone("Cat")})}}));
  EXPECT_EQ(bobOut->TakeData(), std::vector<Data>({{"Room.RemovePlayer", "Ann"}}));
  EXPECT_EQ(catOut->TakeData(), std::vector<Data>({{"Room.AddPlayer", someone("Ann")}}));
  EXPECT_EQ(danOut->TakeData(), std::vector<Data>{});

  // LOOK lists the players again; Room.Info comes first.
  const auto looked = (testing::Type(cat, "LOOK"), catOut->TakeData());
  ASSERT_EQ(looked.size(), 2u);
  EXPECT_EQ(looked[0].name, "Room.Info");
  EXPECT_EQ(looked[1], (Data{"Room.Players", json::array({someone("Cat"), someone("Ann")})}));
}

TEST_F(GmcpTest, AMoveWithNoExitThatWayIsAWrongDirection) {
  const struct {
    const char* line;
    std::vector<Data> want;
  } cases[] = {
      {"NE", {{"Room.WrongDir", "ne"}}},
      {"GO DOWN", {{"Room.WrongDir", "d"}}},
      {"GO NOWHERE", {}},  // no direction at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    takeAll();
    testing::Type(ann, c.line);
    EXPECT_EQ(annOut->TakeData(), c.want);
    EXPECT_EQ(bobOut->TakeData(), std::vector<Data>{});
  }
}

// In a crowd LOOK names nobody and observers are told nothing; so is GMCP.
TEST_F(GmcpTest, ACrowdIsNamedByNoOne) {
  const auto crowd = config::Inventory.CrowdSize;
  config::Inventory.CrowdSize = 1;
  takeAll();
  testing::Type(cat, "S");
  EXPECT_EQ(catOut->TakeData("Room.Players"),
            std::vector<Data>({{"Room.Players", json::array({someone("Cat")})}}));
  EXPECT_EQ(annOut->TakeData(), std::vector<Data>{});
  testing::Type(cat, "SAY hi");
  EXPECT_EQ(bobOut->TakeData(), std::vector<Data>{});
  config::Inventory.CrowdSize = crowd;
}

TEST_F(GmcpTest, RoomInfoGivesEachDoorsState) {
  const auto look = [&] {
    testing::Type(ann, "LOOK");
    const auto info = annOut->TakeData("Room.Info");
    return info.size() == 1 ? info[0].payload.value("doors", json()) : json();
  };
  EXPECT_EQ(look(), json::object());
  auto door = World::Item("a door", {"DOOR"},
                          {attr::NewNarrative(), attr::NewDoor(attr::North, false, 0s, 0s)});
  World::Place(door, hall);
  EXPECT_EQ(look(), json({{"n", "closed"}}));
  auto inv = attr::FindInventory(hall);
  inv->Lock();
  attr::FindDoor(door)->Open();
  inv->Unlock();
  EXPECT_EQ(look(), json({{"n", "open"}}));
}

}  // namespace
}  // namespace cmd
