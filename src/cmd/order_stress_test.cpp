// Speakers on many threads talk in one location while walkers come and go
// between it and the next: a command's messages reach the players after the
// locations are unlocked, yet everyone standing in the location hears the
// same messages in the same order, and each speaker's in the order spoken.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cmd/testing.h"
#include "config/settings.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;
using testing::World;

constexpr int speakerCount = 8;
constexpr int walkerCount = 4;
constexpr int listenerCount = 6;
constexpr int linesPerSpeaker = 300;

// A listener whose terminal takes a while over every write, so that a
// delivery to the location that reaches it first takes a while too.
class Dawdler : public testing::Recorder {
 public:
  has::WriteResult Write(std::string_view data) override {
    std::this_thread::sleep_for(20us);
    return Recorder::Write(data);
  }
};

// The lines a listener heard, one per message, without colour codes.
std::vector<std::string> heard(const std::string& received) {
  static const std::regex line("(?:says: |You see )[^\n]*");
  std::vector<std::string> lines;
  for (std::sregex_iterator i(received.begin(), received.end(), line), end; i != end; ++i) {
    lines.push_back(i->str());
  }
  return lines;
}

TEST(OrderStressTest, EveryoneInALocationHearsItsMessagesInTheSameOrder) {
  // Everyone is told everything: nobody counts as a crowd.
  const auto crowd = std::exchange(config::Inventory.CrowdSize, 1000);
  World world;
  auto square = world.Location("the square");
  auto lane = world.Location("the lane");
  World::Link(square, attr::East, lane);
  std::vector<testing::Player> speakers, walkers, listeners;
  // The first player in the location, so every delivery there starts with it.
  auto dawdler = std::make_shared<Dawdler>();
  auto slow = attr::NewThing({attr::NewName("Dawdler"), attr::NewAlias({"DAWDLER"}),
                              attr::NewInventory(), attr::NewPlayer(dawdler)});
  World::Place(slow, square);
  listeners.push_back({slow, dawdler});
  for (int i = 0; i < speakerCount; ++i)
    speakers.push_back(World::NewPlayer("Speaker" + std::to_string(i), square));
  for (int i = 0; i < walkerCount; ++i)
    walkers.push_back(World::NewPlayer("Walker" + std::to_string(i), square));
  for (int i = 0; i < listenerCount; ++i)
    listeners.push_back(World::NewPlayer("Listener" + std::to_string(i), square));

  std::atomic<bool> talking{true};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int s = 0; s < speakerCount; ++s) {
    threads.emplace_back([&, s] {
      for (int n = 0; n < linesPerSpeaker; ++n) {
        Parse(speakers[s].thing, "SAY s" + std::to_string(s) + "-" + std::to_string(n));
      }
      finished.fetch_add(1);
    });
  }
  for (int w = 0; w < walkerCount; ++w) {
    threads.emplace_back([&, w] {
      while (talking.load()) {
        Parse(walkers[w].thing, "E");
        Parse(walkers[w].thing, "W");
      }
    });
  }
  testing::AwaitOrAbort(finished, speakerCount, "speakers");
  talking = false;
  for (auto& t : threads) t.join();

  const auto first = heard(listeners[0].out->Take());
  // Every line spoken, and the walkers' comings and goings besides.
  ASSERT_GT(first.size(), static_cast<std::size_t>(speakerCount * linesPerSpeaker));
  for (int l = 1; l < listenerCount; ++l) {
    const auto other = heard(listeners[l].out->Take());
    ASSERT_EQ(other.size(), first.size()) << "listener " << l;
    for (std::size_t i = 0; i < first.size(); ++i) {
      ASSERT_EQ(other[i], first[i]) << "listener " << l << ", message " << i;
    }
  }
  std::vector<int> next(speakerCount, 0);
  for (const auto& line : first) {
    int s = 0, n = 0;
    if (std::sscanf(line.c_str(), "says: s%d-%d", &s, &n) != 2) continue;
    ASSERT_EQ(n, next[s]) << "speaker " << s;
    ++next[s];
  }
  for (int s = 0; s < speakerCount; ++s) EXPECT_EQ(next[s], linesPerSpeaker) << "speaker " << s;
  config::Inventory.CrowdSize = crowd;
}

}  // namespace
}  // namespace cmd
