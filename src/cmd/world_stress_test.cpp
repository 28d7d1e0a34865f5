// Many actors on many threads walk a ring of locations, work its doors and
// get, drop, put, take and junk its objects, while the doors' and resets'
// events run as commands too. No deadlock, no data race, and afterwards
// every Thing is somewhere exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "attr/door.h"
#include "attr/narrative.h"
#include "attr/reset.h"
#include "cmd/testing.h"
#include "event/queue.h"
#include "exec/pool.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;
using testing::World;

constexpr int ringSize = 16;
constexpr int actorCount = 64;
constexpr int threadCount = 16;
constexpr int commandsPerActor = 400;

// Counts what a player is sent and drops it.
class Discard : public has::Writer {
 public:
  has::WriteResult Write(std::string_view data) override {
    bytes.fetch_add(data.size(), std::memory_order_relaxed);
    return {data.size(), {}};
  }
  std::atomic<std::size_t> bytes{0};
};

// Every Thing inside `inv`, at any depth, enabled or not, once per place it is.
void collect(const std::shared_ptr<has::Inventory>& inv, std::map<has::Thing*, int>& seen) {
  for (const auto& group : {inv->Narratives(), inv->Contents(), inv->Disabled()}) {
    for (const auto& t : group) {
      ++seen[t.get()];
      if (auto in = attr::FindInventory(t); in->Found()) collect(in, seen);
    }
  }
}

std::size_t disabledCount(const std::shared_ptr<has::Inventory>& inv) {
  std::size_t n = inv->Disabled().size();
  for (const auto& t : inv->Contents()) {
    if (auto in = attr::FindInventory(t); in->Found()) n += disabledCount(in);
  }
  return n;
}

class WorldStressTest : public ::testing::Test {
 protected:
  World world;
  std::vector<std::shared_ptr<attr::Thing>> ring;
  std::vector<std::shared_ptr<attr::Thing>> actors;
  std::shared_ptr<Discard> out = std::make_shared<Discard>();

  // Locks every location in ascending lock ID, runs `f`, unlocks.
  template <typename F>
  void withWorldLocked(F f) {
    std::vector<std::shared_ptr<has::Inventory>> invs;
    for (const auto& l : ring) invs.push_back(attr::FindInventory(l));
    std::sort(invs.begin(), invs.end(),
              [](const auto& a, const auto& b) { return a->LockID() < b->LockID(); });
    for (const auto& i : invs) i->Lock();
    f();
    for (auto it = invs.rbegin(); it != invs.rend(); ++it) (*it)->Unlock();
  }
  std::map<has::Thing*, int> census() {
    std::map<has::Thing*, int> seen;
    withWorldLocked([&] {
      for (const auto& l : ring) collect(attr::FindInventory(l), seen);
    });
    return seen;
  }
  std::size_t outOfPlay() {
    std::size_t n = 0;
    withWorldLocked([&] {
      for (const auto& l : ring) n += disabledCount(attr::FindInventory(l));
    });
    return n;
  }

  void SetUp() override {
    for (int i = 0; i < ringSize; ++i) ring.push_back(world.Location("room " + std::to_string(i)));
    for (int i = 0; i < ringSize; ++i) World::Link(ring[i], attr::East, ring[(i + 1) % ringSize]);
    for (int i = 0; i < ringSize; ++i) {
      // Every object belongs to the world; some come back by their own
      // reset, the others through the "$RESET" that JUNK queues.
      for (int j = 0; j < 3; ++j) {
        auto thing = World::Item("a thing", {"THING"});
        if (j == 0) thing->Add({attr::NewReset(1s, 0s, false)});
        World::Place(thing, ring[i]);
      }
      World::Place(World::Item("a box", {"BOX"}, {attr::NewInventory()}), ring[i]);
    }
    withWorldLocked([&] {
      for (int i = 0; i < ringSize; i += 4) {
        auto door = World::Item("a door", {"DOOR"},
                                {attr::NewNarrative(), attr::NewDoor(attr::East, false, 1s, 0s)});
        auto inv = attr::FindInventory(ring[i]);
        inv->Add(door);
        inv->Enable(door);
        attr::FindDoor(door)->OtherSide();
      }
      for (const auto& l : ring) l->SetOrigins();
    });
    for (int i = 0; i < actorCount; ++i) {
      auto actor =
          attr::NewThing({attr::NewName("Actor" + std::to_string(i)), attr::NewAlias({"ACTOR"}),
                          attr::NewInventory(), attr::NewPlayer(out)});
      World::Place(actor, ring[i % ringSize]);
      actors.push_back(actor);
    }
  }
};

TEST_F(WorldStressTest, EveryThingIsSomewhereExactlyOnceAfterwards) {
  const auto before = census();
  ASSERT_EQ(before.size(), static_cast<std::size_t>(ringSize * 4 + ringSize / 4 * 2 + actorCount));

  std::thread events([] { exec::Run(2); });
  event::SetScript(Script);

  static const char* const commands[] = {
      "E",
      "W",
      "E",
      "W",
      "N",
      "LOOK",
      "GET THING",
      "GET THING",
      "DROP THING",
      "JUNK THING",
      "GET BOX",
      "DROP BOX",
      "PUT THING BOX",
      "TAKE THING BOX",
      "JUNK BOX",
      "OPEN DOOR",
      "CLOSE DOOR",
      "INV",
      "SAY hi",
      "EXAMINE BOX",
  };
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threadCount; ++t) {
    workers.emplace_back([&, t] {
      std::mt19937 rng(static_cast<unsigned>(t) * 7919u + 1u);
      std::uniform_int_distribution<std::size_t> pick(0, std::size(commands) - 1);
      for (int n = 0; n < commandsPerActor; ++n) {
        for (int a = t; a < actorCount; a += threadCount) Parse(actors[a], commands[pick(rng)]);
      }
      finished.fetch_add(1);
    });
  }
  testing::AwaitOrAbort(finished, threadCount, "workers");
  for (auto& w : workers) w.join();

  // Junked objects come back through their events, due a second or so later.
  for (auto until = std::chrono::steady_clock::now() + 30s;
       outOfPlay() > 0 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(50ms);
  }
  event::SetScript(nullptr);
  exec::Stop();
  events.join();

  EXPECT_EQ(outOfPlay(), 0u);
  const auto after = census();
  EXPECT_EQ(after, before);
  for (const auto& [thing, count] : after) EXPECT_EQ(count, 1) << thing->String();
  EXPECT_GT(out->bytes.load(), 0u);
}

}  // namespace
}  // namespace cmd
