// OPEN and CLOSE on a door between two locations: both sides are locked and
// told, and a door that closes itself on its timer tells both sides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "attr/door.h"
#include "attr/event_testing.h"
#include "attr/narrative.h"
#include "cmd/testing.h"
#include "event/queue.h"

namespace cmd {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::green;
using testing::prompt;
using testing::World;
using testing::yellow;

class OpenTest : public attr::EventTest {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  std::shared_ptr<attr::Thing> yard = world.Location("the yard");
  testing::Player ann = World::NewPlayer("Ann", hall);
  testing::Player bob = World::NewPlayer("Bob", hall);
  testing::Player cat = World::NewPlayer("Cat", yard);
  std::shared_ptr<attr::Thing> door;

  void SetUp() override {
    EventTest::SetUp();
    World::Link(hall, attr::North, yard);
  }

  // A closed door on the hall's north exit, with its other side in the yard,
  // returning to closed `after` being opened.
  void Door(std::chrono::nanoseconds after) {
    door = World::Item("a door", {"DOOR"},
                       {attr::NewNarrative(), attr::NewDoor(attr::North, false, after, 0s)});
    World::Place(door, hall);
    auto h = attr::FindInventory(hall), y = attr::FindInventory(yard);
    auto [first, second] = h->LockID() < y->LockID() ? std::pair(h, y) : std::pair(y, h);
    first->Lock();
    second->Lock();
    attr::FindDoor(door)->OtherSide();
    second->Unlock();
    first->Unlock();
  }
  std::shared_ptr<has::Door> farSide() {
    auto y = attr::FindInventory(yard);
    y->Lock();
    auto d = attr::FindDoor(y->Search("DOOR"));
    y->Unlock();
    return d;
  }
  void takeAll() {
    for (auto* p : {&ann, &bob, &cat}) p->out->Take();
  }
};

TEST_F(OpenTest, OpeningTellsTheActorThisSideAndTheFarSideOnceEach) {
  Door(1min);
  logging::Capture log;
  // The yard is not locked on the first attempt: the command runs twice.
  Parse(ann.thing, "OPEN door");
  for (auto* p : {&ann, &bob, &cat}) EXPECT_EQ(p->out->Writes(), 1);
  EXPECT_EQ(ann.out->Take(), green + "You open a door.\n" + std::string(prompt));
  EXPECT_EQ(bob.out->Take(), testing::Heard("Ann opens a door."));
  EXPECT_EQ(cat.out->Take(), testing::Heard("A door opens."));
  EXPECT_TRUE(farSide()->Opened());
  EXPECT_THAT(Queued(log), ElementsAre(Quoted("CLOSE " + door->UID())));

  EXPECT_EQ(testing::Type(ann, "OPEN DOOR"),
            yellow + "A door is already open.\n" + std::string(prompt));
  EXPECT_EQ(testing::Type(ann, "CLOSE TABLE"),
            "\033[31mYou see no 'TABLE' to close.\n" + std::string(prompt));
}

TEST_F(OpenTest, TheDoorClosingItselfTellsBothSides) {
  Door(1min);
  testing::Type(ann, "OPEN DOOR");
  takeAll();
  EXPECT_EQ(Script(door, "CLOSE " + door->UID()), "CLOSE");
  EXPECT_EQ(ann.out->Take(), testing::Heard("A door closes."));
  EXPECT_EQ(bob.out->Take(), testing::Heard("A door closes."));
  EXPECT_EQ(cat.out->Take(), testing::Heard("A door closes."));
  EXPECT_TRUE(farSide()->Closed());
}

TEST_F(OpenTest, TheDoorsOwnEventClosesIt) {
  Door(1ns);  // due after the queue's minimum of one second
  event::SetScript(Script);
  testing::Type(ann, "OPEN DOOR");
  takeAll();
  for (auto until = std::chrono::steady_clock::now() + 10s;
       farSide()->Opened() && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  event::SetScript(nullptr);
  ASSERT_TRUE(farSide()->Closed());
  EXPECT_EQ(bob.out->Take(), testing::Heard("A door closes."));
  EXPECT_EQ(cat.out->Take(), testing::Heard("A door closes."));
}

}  // namespace
}  // namespace cmd
