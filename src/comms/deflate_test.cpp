#include "comms/deflate.h"

#include <gtest/gtest.h>

#include <string>

#include "comms/inflate_testing.h"

namespace comms {
namespace {

const std::string room =
    "\033[36mThe Test Room\r\n\033[37mA bare room for tests, with a long description that "
    "wraps\r\nonto a second line.\r\n\033[32mYou can see exits: north, east and down.\r\n"
    "\033[35m>\xff\xef";

// Each write can be inflated whole the moment it arrives: a client shows
// every prompt at once.
TEST(DeflateTest, EveryAddInflatesWholeAtOnce) {
  Deflate d;
  EXPECT_FALSE(d.On());
  d.Start();
  ASSERT_TRUE(d.On());
  testing::Inflate client;
  for (const std::string& write : {room, std::string("You say: hello\r\n"), room}) {
    std::string wire, shown;
    d.Add(write, wire);
    EXPECT_EQ(client.Add(wire, shown), wire.size());
    EXPECT_EQ(shown, write);
    EXPECT_FALSE(client.Failed());
    EXPECT_FALSE(client.Ended());
  }
}

// Finish ends the stream where the client can tell, and what follows is
// plain; a later Start begins a new stream with its own header.
TEST(DeflateTest, FinishEndsTheStreamAndStartBeginsAnother) {
  Deflate d;
  std::string wire;
  d.Finish(wire);
  EXPECT_EQ(wire, "") << "no stream under way";
  d.Start();
  d.Add(room, wire);
  d.Finish(wire);
  EXPECT_FALSE(d.On());
  wire += "plain";
  d.Start();
  d.Add(room, wire);
  testing::Inflate first;
  std::string shown;
  const auto taken = first.Add(wire, shown);
  EXPECT_TRUE(first.Ended());
  EXPECT_EQ(shown, room);
  const auto rest = std::string_view(wire).substr(taken);
  ASSERT_EQ(rest.substr(0, 5), "plain");
  testing::Inflate second;
  shown.clear();
  second.Add(rest.substr(5), shown);
  EXPECT_FALSE(second.Failed());
  EXPECT_EQ(shown, room);
}

// The same room again and again, one write each, as a LOOK-heavy player
// gets it: the window holds the room, so each repeat costs a few bytes.
TEST(DeflateTest, RepeatedOutputShrinksToAFraction) {
  Deflate d;
  d.Start();
  std::string wire;
  std::size_t given = 0;
  for (int i = 0; i < 50; ++i) {
    d.Add(room, wire);
    given += room.size();
  }
  EXPECT_LT(wire.size() * 10, given) << wire.size() << " of " << given;
}

// zlib's memory for a stream: within what the window and memory level
// allow, and all of it given back at the end.
TEST(DeflateTest, MemoryIsBoundedAndGivenBack) {
  Deflate d;
  EXPECT_EQ(d.Allocated(), 0u);
  d.Start();
  std::string wire;
  for (int i = 0; i < 2000; ++i) d.Add(room + std::to_string(i), wire);
  const std::size_t bound =
      (std::size_t{1} << (deflateWindowBits + 2)) + (std::size_t{1} << (deflateMemLevel + 9));
  EXPECT_GT(d.Allocated(), bound / 2);
  EXPECT_LE(d.Allocated(), bound + 8 * 1024) << d.Allocated();
  d.Finish(wire);
  EXPECT_EQ(d.Allocated(), 0u);
}

}  // namespace
}  // namespace comms
