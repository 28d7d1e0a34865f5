// Players in the game over real connections.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A player whose terminal takes no output must not hold up the others in
// the location: what is said to them queues, and their connection ends.
TEST(GameTest, AStalledTerminalDoesNotHoldUpItsLocation) {
  Server server("Server.IdleTimeout: 3s\n");
  ASSERT_TRUE(server.Running());
  auto stalled = NewPlayer(server, "account0001", "Alice", 4096);
  ASSERT_TRUE(stalled);
  auto talker = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(talker);

  // About 50 kB for Alice, far beyond what her socket buffers hold.
  std::string filler;
  while (filler.size() < 300) filler += "lorem ipsum ";
  for (int i = 0; i < 150; ++i) talker->Send("say " + filler + "n" + std::to_string(i) + "\n");
  // Every say is heard by Alice, whose connection is still open.
  ASSERT_TRUE(talker->ReadUntil("n149\r\n", 10s));
  EXPECT_EQ(server.Log().find("[0] connection error"), std::string::npos)
      << "Bob's says waited for Alice's connection to fail";

  EXPECT_TRUE(server.Logged("[0] connection closed\n", 10s));
  talker->Take();
  ASSERT_TRUE(talker->Send("say done\n"));
  EXPECT_TRUE(talker->ReadUntil("\033[33mTalking to yourself again?\r\n", 5s));
  EXPECT_TRUE(NewPlayer(server, "account0003", "Carol"));
}

}  // namespace
}  // namespace e2e
