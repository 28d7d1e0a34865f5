#include "stats/players.h"

#include <gtest/gtest.h>

#include "attr/name.h"
#include "attr/thing.h"
#include "logging/log.h"

namespace stats {
namespace {

TEST(PlayersTest, ListNamesInOrderOmittingOne) {
  auto a = attr::NewThing({attr::NewName("Ann")});
  auto b = attr::NewThing();
  Add(a);
  Add(b);
  EXPECT_EQ(List(), (std::vector<std::string>{"Ann", "Someone"}));
  EXPECT_EQ(List(b), (std::vector<std::string>{"Ann"}));
  EXPECT_TRUE(Find(a));
  EXPECT_EQ(Len(), 2u);

  logging::Capture cap;
  auto stranger = attr::NewThing();
  Remove(stranger);
  EXPECT_EQ(Len(), 2u);
  EXPECT_TRUE(cap.Lines().empty());
  Remove(a);
  Remove(b);
  EXPECT_FALSE(Find(a));
  EXPECT_TRUE(cap.Contains("Last one out reclaims the player list: 2 slots reclaimed"));
  Remove(a);
  EXPECT_TRUE(cap.Contains("Last one out reclaims the player list: 10 slots reclaimed"));
}

}  // namespace
}  // namespace stats
