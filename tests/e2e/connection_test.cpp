// What a terminal sees of its connection: the greeting, the slots, long
// lines, idle time-outs and leaving.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto within = 5s;

TEST(ConnectionTest, GreetsWithTheAccountQuestion) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto t = server.Connect();
  ASSERT_TRUE(t->ReadUntil("\033[35m>", within));
  EXPECT_EQ(t->Take(), greeting);
}

TEST(ConnectionTest, QuitAtTheAccountQuestionSaysByeBye) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->Send("quit\n"));
  ASSERT_TRUE(t->ReadToEnd(within));
  EXPECT_EQ(t->Take(), bye);
  EXPECT_TRUE(server.Logged("[0] connection error: frontend closed\n", within));
  EXPECT_TRUE(server.Logged("[0] connection closed\n", within));
}

TEST(ConnectionTest, ASecondConnectionBeyondMaxPlayersIsTurnedAway) {
  Server server("Server.MaxPlayers: 1\n");
  ASSERT_TRUE(server.Running());
  auto first = Greeted(server);
  ASSERT_TRUE(first);
  auto second = server.Connect();
  ASSERT_TRUE(second->ReadToEnd(within));
  EXPECT_EQ(second->Take(),
            "\033[31m\r\nServer too busy. Please come back in a short while.\r\n" + bye);
  EXPECT_TRUE(server.Logged("[1] connection error: Server Full\n", within));
}

TEST(ConnectionTest, ALineOf512BytesIsTooMuchAndOneOf511IsRead) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->Send(std::string(512, 'x') + "\n"));
  const std::string tooMuch = "\033[31m\r\nYou type too much.\r\n\033[35m>";
  ASSERT_TRUE(t->ReadUntil(tooMuch, within));
  EXPECT_EQ(t->Take(), tooMuch);
  ASSERT_TRUE(t->Send(std::string(511, 'x') + "\n"));
  ASSERT_TRUE(t->ReadUntil("\033[35m>", within));
  EXPECT_EQ(t->Take(),
            "\033[0mEnter the password for your account ID or just press enter to cancel:\r\n"
            "\033[35m>");
}

TEST(ConnectionTest, AnIdleConnectionIsTerminated) {
  Server server("Server.IdleTimeout: 2s\n");
  ASSERT_TRUE(server.Running());
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->ReadToEnd(within));
  EXPECT_EQ(t->Take(), "\r\n\033[31m\r\nIdle connection terminated by server.\r\n" + bye);
  EXPECT_TRUE(server.Logged("[0] connection error: read tcp 127.0.0.1:" +
                                std::to_string(server.Port()) + "->???: i/o timeout\n",
                            within));
}

}  // namespace
}  // namespace e2e
