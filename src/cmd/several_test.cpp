// GET, DROP, PUT, TAKE and JUNK with ALL, a count or the n-th of a name
// (Commands.Several): one line for each thing taken or refused, word for
// word; and the plain replies while the setting is off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "attr/event_testing.h"
#include "attr/narrative.h"
#include "attr/veto.h"
#include "cmd/testing.h"
#include "config/settings.h"
#include "config/testing.h"

namespace cmd {
namespace {

using ::testing::ElementsAre;
using testing::green;
using ::testing::IsEmpty;
using testing::prompt;
using testing::red;
using testing::reset;
using testing::World;
using testing::yellow;

// What the actor receives for several messages, each "colour, line".
std::string said(std::initializer_list<std::pair<std::string, std::string>> lines) {
  std::string out;
  for (const auto& [colour, line] : lines) out += colour + line + "\n";
  return out + std::string(prompt);
}

// What an observer receives for several info messages.
std::string heard(std::initializer_list<std::string> lines) {
  std::string out = reset + "\n";
  for (const auto& line : lines) out += yellow + line + "\n";
  return out + std::string(prompt);
}

class SeveralTest : public attr::EventTest {
 protected:
  World world;
  std::shared_ptr<attr::Thing> hall = world.Location("the hall");
  testing::Player ann = World::NewPlayer("Ann", hall);
  testing::Player bob = World::NewPlayer("Bob", hall);
  std::shared_ptr<attr::Thing> smoked = World::Item("a smoked herring", {"HERRING"});
  std::shared_ptr<attr::Thing> salted = World::Item("a salted herring", {"HERRING"});
  std::shared_ptr<attr::Thing> pickled = World::Item("a pickled herring", {"HERRING"});
  std::shared_ptr<attr::Thing> statue =
      World::Item("a statue", {"STATUE"},
                  {attr::NewVetoes({attr::NewVeto("GET", "The statue is far too heavy.")})});
  std::shared_ptr<attr::Thing> basket =
      World::Item("a basket", {"BASKET"}, {attr::NewInventory(), attr::NewNarrative()});

  void SetUp() override {
    EventTest::SetUp();
    config::Commands.Several = true;
    World::Place(basket, hall);
    World::Place(smoked, hall);
    World::Place(statue, hall);
    World::Place(salted, hall);
    World::Place(pickled, hall);
  }
  void TearDown() override {
    config::testing::ResetSettings();
    EventTest::TearDown();
  }
  std::vector<std::shared_ptr<has::Thing>> carried(const testing::Player& p) const {
    return attr::FindInventory(p.thing)->Contents();
  }
};

TEST_F(SeveralTest, GetAllTakesEachThingOrSaysWhyNotInOneLineEach) {
  EXPECT_EQ(testing::Type(ann, "GET ALL"), said({{green, "You get a smoked herring."},
                                                 {red, "The statue is far too heavy."},
                                                 {green, "You get a salted herring."},
                                                 {green, "You get a pickled herring."}}));
  EXPECT_EQ(bob.out->Take(),
            heard({"You see Ann get a smoked herring.", "You see Ann get a salted herring.",
                   "You see Ann get a pickled herring."}));
  EXPECT_THAT(carried(ann), ElementsAre(smoked, salted, pickled));
  EXPECT_THAT(carried(bob), IsEmpty()) << "players are not things to get";
  EXPECT_EQ(testing::Type(ann, "GET ALL"), said({{red, "The statue is far too heavy."}}));
  World::Place(World::Item("a pebble", {"PEBBLE"}), bob.thing);
  EXPECT_EQ(testing::Type(bob, "DROP ALL"), said({{green, "You drop a pebble."}}));
}

TEST_F(SeveralTest, CountsAndTheNthOfANameChooseAmongThingsOfThatName) {
  const struct {
    std::string_view line;
    std::vector<std::string> got;  // names, in order
    std::string actor;
  } cases[] = {
      {"GET 2.HERRING", {"a salted herring"}, said({{green, "You get a salted herring."}})},
      {"get 2 herring",
       {"a smoked herring", "a salted herring"},
       said({{green, "You get a smoked herring."}, {green, "You get a salted herring."}})},
      {"GET 9 HERRING",
       {"a smoked herring", "a salted herring", "a pickled herring"},
       said({{green, "You get a smoked herring."},
             {green, "You get a salted herring."},
             {green, "You get a pickled herring."}})},
      {"GET ALL.HERRING",
       {"a smoked herring", "a salted herring", "a pickled herring"},
       said({{green, "You get a smoked herring."},
             {green, "You get a salted herring."},
             {green, "You get a pickled herring."}})},
      {"GET 4.HERRING", {}, said({{red, "You see no '4.HERRING' to get."}})},
      {"GET 0.HERRING", {}, said({{red, "You see no '0.HERRING' to get."}})},
      {"GET ALL GHOST", {}, said({{red, "You see no 'ALL GHOST' to get."}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.actor);
    std::vector<std::string> got;
    for (const auto& t : carried(ann)) got.push_back(attr::FindName(t)->GetName(""));
    EXPECT_EQ(got, c.got);
    // The herrings back in the hall in their first order.
    auto inv = attr::FindInventory(hall), hands = attr::FindInventory(ann.thing);
    inv->Lock();
    for (const auto& t : {smoked, salted, pickled}) {
      if (attr::FindLocate(t)->Where() == inv) inv->Move(t, hands);
    }
    for (const auto& t : {smoked, salted, pickled}) hands->Move(t, inv);
    inv->Unlock();
  }
}

TEST_F(SeveralTest, PutAllAndGetAllFromAContainer) {
  auto bag = World::Item("a bag", {"BAG"}, {attr::NewInventory()});
  World::Place(bag, ann.thing);
  EXPECT_EQ(testing::Type(ann, "PUT ALL IN BASKET"),
            said({{green, "You put a bag into a basket."}}));
  EXPECT_THAT(attr::FindInventory(basket)->Contents(), ElementsAre(bag));
  EXPECT_EQ(testing::Type(ann, "PUT ALL IN BASKET"),
            said({{yellow, "You have nothing to put into anything."}}));
  testing::Type(ann, "TAKE BAG BASKET");
  testing::Type(ann, "GET 2 HERRING");
  bob.out->Take();
  EXPECT_EQ(testing::Type(ann, "PUT ALL IN BAG"),
            said({{green, "You put a smoked herring into a bag."},
                  {green, "You put a salted herring into a bag."}}));
  EXPECT_EQ(bob.out->Take(), heard({"You see Ann put something into a bag.",
                                    "You see Ann put something into a bag."}));
  EXPECT_EQ(testing::Type(ann, "PUT ALL IN BAG"),
            said({{yellow, "You have nothing else to put into a bag."}}));
  EXPECT_EQ(testing::Type(ann, "GET ALL FROM BAG"),
            said({{green, "You take a smoked herring from a bag."},
                  {green, "You take a salted herring from a bag."}}));
  EXPECT_EQ(testing::Type(ann, "TAKE ALL BAG"),
            said({{red, "A bag does not seem to contain anything."}}));
  testing::Type(ann, "PUT 2.HERRING IN BAG");
  EXPECT_THAT(attr::FindInventory(bag)->Contents(), ElementsAre(salted));
  EXPECT_EQ(testing::Type(ann, "GET herring from bag"),
            said({{green, "You take a salted herring from a bag."}}));
}

TEST_F(SeveralTest, JunkAllAsksFirstAndTheNextCommandMustConfirm) {
  testing::Type(ann, "GET 2 HERRING");
  const auto ask = said(
      {{yellow, "Junk a smoked herring and a salted herring? Type JUNK ALL again to junk them."}});
  EXPECT_EQ(testing::Type(ann, "JUNK ALL"), ask);
  EXPECT_EQ(carried(ann).size(), 2u);
  testing::Type(ann, "LOOK");
  EXPECT_EQ(testing::Type(ann, "JUNK ALL"), ask) << "another command came between";
  EXPECT_EQ(testing::Type(ann, "junk all"),
            said({{green, "You junk a smoked herring."}, {green, "You junk a salted herring."}}));
  EXPECT_THAT(carried(ann), IsEmpty());
  EXPECT_EQ(testing::Type(ann, "JUNK ALL"), said({{yellow, "You are not carrying anything."}}));
  EXPECT_EQ(testing::Type(ann, "JUNK 1.HERRING"), said({{green, "You junk a pickled herring."}}))
      << "the n-th of a name is one thing: no question";
}

// The yard's lamp goes back to the yard: the one command locks it too.
TEST_F(SeveralTest, JunkAllSendsWorldObjectsBackToTheirOriginsElsewhere) {
  auto yard = world.Location("the yard");
  auto lamp = World::Item("a lamp", {"LAMP"});
  World::Place(lamp, yard);
  auto there = attr::FindInventory(yard), hands = attr::FindInventory(ann.thing);
  there->Lock();
  lamp->SetOrigins();
  hands->Lock();
  there->Move(lamp, hands);
  hands->Unlock();
  there->Unlock();
  World::Place(World::Item("a coin", {"COIN"}), ann.thing);

  testing::Type(ann, "JUNK ALL");
  EXPECT_EQ(testing::Type(ann, "JUNK ALL"),
            said({{green, "You junk a lamp."}, {green, "You junk a coin."}}));
  EXPECT_EQ(bob.out->Take(), heard({"You see Ann junk a lamp.", "You see Ann junk a coin."}));
  EXPECT_THAT(carried(ann), IsEmpty());
  EXPECT_THAT(there->Disabled(), ElementsAre(lamp));
}

TEST_F(SeveralTest, WithTheSettingOffTheWordsAreNamesAsBefore) {
  config::Commands.Several = false;
  const struct {
    std::string_view line;
    std::string actor;
  } cases[] = {
      {"GET ALL", said({{red, "You see no 'ALL' to get."}})},
      {"GET 2.HERRING", said({{red, "You see no '2.HERRING' to get."}})},
      {"GET 2 HERRING", said({{red, "You see no '2 HERRING' to get."}})},
      {"DROP ALL", said({{red, "You don't have anything to drop."}})},
      {"JUNK ALL", said({{red, "You see no 'ALL' to junk."}})},
      {"GET HERRING FROM BASKET", said({{green, "You get a smoked herring."}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(testing::Type(ann, c.line), c.actor);
  }
}

}  // namespace
}  // namespace cmd
