// What a server short of connections, descriptors or patience does: one
// address cannot take every slot, password guessing slows down and ends,
// running out of descriptors turns connections away without spinning, and a
// player who reads slowly loses what others say rather than the connection.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "comms/descriptors.h"
#include "frontend/crypto.h"
#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto within = 5s;
const std::string busy =
    "\033[31m\r\nServer too busy. Please come back in a short while.\r\n" + bye;
const std::string incorrect =
    Reply({"\033[31mAcount ID or password is incorrect.\n\033[0m",
           "Enter your account ID or just press enter to create a new account, enter QUIT to "
           "leave the server:"});

TEST(LimitsTest, ConnectionsBeyondMaxPerHostAreTurnedAway) {
  Server server("Server.MaxPerHost: 2\n");
  ASSERT_TRUE(server.Running());
  auto first = Greeted(server), second = Greeted(server);
  ASSERT_TRUE(first && second);
  auto third = server.Connect();
  ASSERT_TRUE(third->ReadToEnd(within));
  EXPECT_EQ(third->Take(), busy);
  EXPECT_TRUE(
      server.Logged("[2] connection error: Too many connections from one address\n", within));
  // The turned-away connection held no slot; a connection that ends gives
  // its place back.
  first->Close();
  ASSERT_TRUE(server.Logged("[0] connection closed\n", within));
  EXPECT_TRUE(Greeted(server));
}

TEST(LimitsTest, AFailedLoginPausesTheAccountsNextPasswordNotTheAddress) {
  Server server;  // Login.FailDelay 1s
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(NewPlayer(server, "account0001", "Alice"));  // and gone again
  auto bob = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(bob);
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  Answer(*t, "account0001");
  EXPECT_EQ(Answer(*t, "password0002"), incorrect);
  // Nobody else on the address is held up: neither a player in the game
  // nor another account's login.
  EXPECT_NE(Answer(*bob, "look").find("The Test Room"), std::string::npos);
  auto other = Greeted(server);
  ASSERT_TRUE(other);
  Answer(*other, "account0002");
  EXPECT_NE(Answer(*other, "password0001").find("Acount is already logged in."), std::string::npos);
  // The account's next password, from any connection, waits.
  Answer(*t, "account0001");
  ASSERT_TRUE(t->Send("password0001\n"));
  EXPECT_FALSE(t->ReadUntil(prompt, 700ms));
  EXPECT_TRUE(t->ReadUntil(prompt, within));
  EXPECT_NE(t->Take().find("Welcome back Alice!"), std::string::npos);
}

TEST(LimitsTest, TheFifthFailedLoginInARowClosesAndReconnectingDoesNotStartAgain) {
  Server server("Login.FailDelay: 0s\nServer.LogClient: true\n");
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(NewPlayer(server, "account0001", "Alice"));
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  for (int i = 1; i < 5; ++i) {
    Answer(*t, "account0001");
    EXPECT_EQ(Answer(*t, "password000" + std::to_string(i + 1)), incorrect) << i;
  }
  Answer(*t, "account0001");
  ASSERT_TRUE(t->Send("password0006\n"));
  ASSERT_TRUE(t->ReadToEnd(within));
  EXPECT_EQ(t->Take(), Reply({"\033[31mAcount ID or password is incorrect.\n\033[0m"}) + bye);
  const auto hash = frontend::AccountHash("account0001");
  EXPECT_TRUE(server.Logged("Login failure for " + hash + ".ykd from 127.0.0.1\n", 5, within));

  auto again = Greeted(server);
  ASSERT_TRUE(again);
  Answer(*again, "account0001");
  ASSERT_TRUE(again->Send("password0007\n"));
  EXPECT_TRUE(again->ReadToEnd(within));
}

// With 1,030 connections under a limit of 1,024 the accept loop used to spin
// at 100% CPU, logging 36,000 lines a second, and nobody got the busy text.
// Now the slots stop short of the limit, leaving descriptors for saving and
// logging in.
TEST(LimitsTest, ConnectionsBeyondTheDescriptorLimitAreTurnedAwayAsBusy) {
  // The server runs on the same CPUs as this test, so it keeps as many
  // descriptors for its event loops as KeptDescriptors() counts here.
  const auto kept = comms::KeptDescriptors();
  const auto limit = kept + 32;
  Server server("Server.MaxPerHost: 0\n", testZone, static_cast<int>(limit));
  ASSERT_TRUE(server.Running());
  EXPECT_TRUE(server.Logged(fmt::format("Warning: Server.MaxPlayers 1024 and {} spare descriptors "
                                        "exceed the descriptor limit {}: connections beyond 32 "
                                        "are turned away as busy\n",
                                        kept, limit),
                            within));
  std::vector<std::unique_ptr<Terminal>> held;
  for (int i = 0; i < 32; ++i) {
    auto t = server.Connect();
    ASSERT_TRUE(t->ReadUntil(prompt, within)) << i;
    ASSERT_EQ(t->Take(), greeting) << i;
    held.push_back(std::move(t));
  }
  for (int i = 0; i < 5; ++i) {
    auto t = server.Connect();
    ASSERT_TRUE(t->ReadToEnd(within)) << i;
    EXPECT_EQ(t->Take(), busy) << i;
  }
  EXPECT_TRUE(server.Logged("connection error: Server Full\n", 5, within));
  EXPECT_EQ(server.Log().find("Error accepting connection"), std::string::npos);
  // A player can still be made and saved while the slots are full.
  held.pop_back();
  ASSERT_TRUE(server.Logged("[31] connection closed\n", within));
  auto carol = NewPlayer(server, "account0003", "Carol");
  ASSERT_TRUE(carol);
  EXPECT_NE(Answer(*carol, "save").find("You have been saved."), std::string::npos);
}

// 15 players TELLing a player whose client read 32 kB/s closed that
// connection ("too much unsent output") within 22 s. A reader who takes
// nothing while 1.2 MiB of TELLs arrive now loses some of them, is told once,
// and stays in the game.
TEST(LimitsTest, TellsToAPlayerWhoReadsNothingAreDroppedNotTheConnection) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto victim = NewPlayer(server, "account0001", "Victim", 4096);
  auto teller = NewPlayer(server, "account0002", "Teller");
  ASSERT_TRUE(victim && teller);
  const std::string words(460, 'w');
  constexpr int tells = 2500;
  // One at a time: the server reads through a 512-byte window.
  for (int i = 0; i < tells; ++i) {
    ASSERT_TRUE(teller->Send(fmt::format("TELL victim {:04} {}\n", i, words)));
    ASSERT_TRUE(teller->ReadUntil(fmt::format("You tell Victim: {:04}", i), within)) << i;
    ASSERT_TRUE(teller->ReadUntil(prompt, within)) << i;
    teller->Take();
  }
  const std::string notice =
      "\033[0m\r\n\033[31mSome messages to you were dropped: your connection is too slow.\r\n";
  ASSERT_TRUE(victim->ReadUntil(notice, within)) << "got " << victim->Received().size() << " bytes";
  // The victim hears the first TELLs in order, then the notice; the rest is dropped.
  const auto got = victim->Take();
  EXPECT_NE(got.find("Teller tells you: 0000\r\n"), std::string::npos);
  EXPECT_EQ(got.find(fmt::format("Teller tells you: {:04}\r\n", tells - 1)), std::string::npos);
  EXPECT_NE(Answer(*victim, "look").find("The Test Room"), std::string::npos);
  teller->ReadUntil("Victim starts looking around.", within);
  teller->Take();
  EXPECT_EQ(Answer(*teller, "tell victim still there?"),
            Reply({"\033[32mYou tell Victim: still there?"}));
  EXPECT_TRUE(victim->ReadUntil("Teller tells you: still there?", within));
  EXPECT_EQ(victim->Take().find(notice), std::string::npos) << "one notice for the spell";
  EXPECT_TRUE(server.Logged("[0] dropping what others say: ", within));
  EXPECT_EQ(server.Log().find("too much unsent output"), std::string::npos);
}

std::string scrape(std::uint16_t port) {
  Terminal t(port);
  t.Send("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
  t.ReadToEnd(within);
  return t.Take();
}

// 400 idle connections to the metrics port under a limit of 256 descriptors
// used to take every descriptor, spin the metrics accept loop (312,000 log
// lines a second) and fail every save. Now eight at a time are served and
// the rest closed at once.
TEST(LimitsTest, IdleMetricsConnectionsLeaveDescriptorsForPlayers) {
  const auto metrics = FreePort();
  Server server(fmt::format("Server.MaxPerHost: 0\nStats.MetricsPort: {}\n", metrics), testZone,
                256);
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(server.Logged(fmt::format("127.0.0.1:{}", metrics), within));
  std::vector<std::unique_ptr<Terminal>> idle;
  for (int i = 0; i < 400; ++i) idle.push_back(std::make_unique<Terminal>(metrics));
  EXPECT_TRUE(idle.back()->ReadToEnd(within));
  auto carol = NewPlayer(server, "account0003", "Carol");
  ASSERT_TRUE(carol);
  EXPECT_NE(Answer(*carol, "save").find("You have been saved."), std::string::npos);
  EXPECT_EQ(server.Log().find("Error accepting"), std::string::npos);
  EXPECT_TRUE(server.Logged("metrics connection refused: 8 under way", within));
  idle.clear();
  EXPECT_TRUE(scrape(metrics).starts_with("HTTP/1.1 200 OK\r\n"));
}

}  // namespace
}  // namespace e2e
