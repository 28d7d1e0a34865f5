// Running the server as an operator does: stopping it with a signal,
// rebooting it under its players, a port that is taken, and the metrics.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "frontend/crypto.h"
#include "tests/e2e/server.h"
#include "tests/e2e/terminals.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A room with a bun that hands out copies of itself, and a hall east of it.
constexpr std::string_view world =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "      Ref: ROOM\n"
    "     Name: The Test Room\n"
    "    Exits: E→HALL\n"
    "    Start:\n"
    "Inventory: BUN\n"
    "\n"
    "A bare room for tests.\n"
    "%%\n"
    "  Ref: HALL\n"
    " Name: The Hall\n"
    "Exits: W→ROOM\n"
    "\n"
    "A long hall.\n"
    "%%\n"
    "  Ref: BUN\n"
    " Name: a sticky bun\n"
    "Alias: BUN\n"
    "Reset: AFTER→1M SPAWN\n"
    "\n"
    "A sticky bun.\n";

const std::string savedNotice =
    "\033[33m\r\nThe server is shutting down. Your character has been saved.\r\n" + bye;
const std::string dialogueNotice =
    "\033[33m\r\nThe server is shutting down. Please come back in a short while.\r\n" + bye;

TEST(ShutdownTest, SigtermSavesEveryPlayerAndTellsEveryConnection) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);
  EXPECT_NE(Answer(*alice, "get bun").find("You get a sticky bun"), std::string::npos);
  auto dialogue = Greeted(server);
  ASSERT_TRUE(dialogue);
  Answer(*dialogue, "account0002");  // at the password question

  server.Signal(SIGTERM);
  ASSERT_TRUE(alice->ReadToEnd(10s));
  const auto seen = alice->Take();
  EXPECT_NE(seen.find("You have been saved."), std::string::npos) << seen;
  EXPECT_TRUE(seen.ends_with(savedNotice)) << testing::PrintToString(seen);
  ASSERT_TRUE(dialogue->ReadToEnd(10s));
  EXPECT_EQ(dialogue->Take(), dialogueNotice);
  EXPECT_EQ(server.Exited(12s), 0);
  EXPECT_NE(server.Log().find("Shutting down: SIGTERM"), std::string::npos);
  EXPECT_NE(server.Log().find("Server stopped."), std::string::npos) << server.Log();

  ASSERT_TRUE(server.Restart());
  auto back = LogIn(server, "account0001");
  ASSERT_TRUE(back);
  Answer(*back, "1");
  EXPECT_NE(Answer(*back, "inventory").find("a sticky bun"), std::string::npos);
}

TEST(ShutdownTest, SigintInTheMenuGivesTheFarewell) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);
  Answer(*alice, "quit");  // back in the menu
  server.Signal(SIGINT);
  ASSERT_TRUE(alice->ReadToEnd(10s));
  EXPECT_EQ(alice->Take(), dialogueNotice);
  EXPECT_EQ(server.Exited(12s), 0);
}

// A terminal that takes no output holds the shutdown up (its farewell
// waits); a second signal ends the process then and there.
TEST(ShutdownTest, ASecondSignalEndsTheProcessAtOnce) {
  Server server("", world);
  ASSERT_TRUE(server.Running());
  auto stalled = NewPlayer(server, "account0001", "Alice", 4096);
  ASSERT_TRUE(stalled);
  auto talker = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(talker);
  std::string filler;
  while (filler.size() < 300) filler += "lorem ipsum ";
  for (int i = 0; i < 100; ++i) talker->Send("say " + filler + "n" + std::to_string(i) + "\n");
  ASSERT_TRUE(talker->ReadUntil("n99\r\n", 10s));  // Alice has all of it queued

  server.Signal(SIGTERM);
  ASSERT_TRUE(server.Logged("Shutting down: SIGTERM", 5s));
  ASSERT_TRUE(server.Logged("Player saved:", 4, 5s)) << server.Log();  // two accounts, two quits
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Exited(3s), 1);
  EXPECT_NE(server.Log().find("SIGTERM during shutdown: stopping at once"), std::string::npos);
  EXPECT_EQ(server.Log().find("Server stopped."), std::string::npos);
}

// A connection held in the pause after a failed login is woken by the
// shutdown: the process ends at once with success, not at its bound.
TEST(ShutdownTest, AShutdownWakesTheFailedLoginPause) {
  Server server("Login.FailDelay: 30s\n", world);
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(NewPlayer(server, "account0001", "Alice"));
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  Answer(*t, "account0001");
  EXPECT_NE(Answer(*t, "password0002").find("password is incorrect"), std::string::npos);
  Answer(*t, "account0001");
  ASSERT_TRUE(t->Send("password0001\n"));
  ASSERT_FALSE(t->ReadUntil(prompt, 300ms));  // held in the account's pause

  server.Signal(SIGTERM);
  EXPECT_EQ(server.Exited(3s), 0) << server.Log();
  ASSERT_TRUE(t->ReadToEnd(1s));
  EXPECT_EQ(t->Take(), dialogueNotice);
}

// The listener cannot be set up: the process says so and fails.
TEST(ShutdownTest, APortInUseEndsWithAFailureStatus) {
  Server first;
  ASSERT_TRUE(first.Running());
  config::testing::TempDir dir;
  const auto config = dir.Write(
      "config.ykd", "Server.Port: " + std::to_string(first.Port()) + "\nStats.Rate: 0s\n");
  const auto log = dir.path / "lodestar.log";
  const char* built = std::getenv("LODESTAR_BINARY_DIR");
  const auto program = std::filesystem::path(built ? built : "build/debug") / "src/server/lodestar";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::execl(program.c_str(), program.c_str(), config.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "lodestar did not end";
    }
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  std::ifstream in(log);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(
      text.find("Error setting up listener: listen tcp 127.0.0.1:" + std::to_string(first.Port())),
      std::string::npos)
      << text;
}

const std::string reboot =
    "Debug.AllowReboot: true\nDebug.Operators: " + frontend::AccountHash("account0001") + "\n";

// Two players stay connected across #REBOOT and are back where they stood;
// someone in the dialogue starts again at the greeting.
TEST(RebootTest, PlayersStayConnectedAndAreBackWhereTheyWere) {
  Server server(reboot, world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  EXPECT_NE(Answer(*bob, "e").find("The Hall"), std::string::npos);
  alice->Send("get bun\n");
  EXPECT_TRUE(alice->ReadUntil("You get a sticky bun", 5s));
  auto carol = Greeted(server);
  ASSERT_TRUE(carol);
  Answer(*carol, "account0003");  // at the password question
  auto dave = NewPlayer(server, "account0004", "Dave");
  ASSERT_TRUE(dave);
  Answer(*dave, "quit");  // in the main menu
  alice->Take();
  bob->Take();

  alice->Send("#reboot testing the hand-over\n");
  for (auto* t : {alice.get(), bob.get()}) {
    EXPECT_TRUE(t->ReadUntil("\033[33m\r\nThe world is rebooting: testing the hand-over\r\n", 10s))
        << testing::PrintToString(t->Received());
    EXPECT_TRUE(t->ReadUntil("The world has been rebooted.\r\n", 15s))
        << testing::PrintToString(t->Received());
    t->ReadUntil(std::string(prompt), 5s);
  }
  const auto aliceSaw = alice->Take();
  EXPECT_NE(aliceSaw.find("The Test Room"), std::string::npos) << aliceSaw;
  EXPECT_NE(bob->Take().find("The Hall"), std::string::npos);
  EXPECT_TRUE(carol->ReadUntil(greeting, 15s)) << testing::PrintToString(carol->Received());
  EXPECT_TRUE(dave->ReadUntil(Reply({"\033[33mThe world has been rebooted.\033[0m", menu}), 15s))
      << testing::PrintToString(dave->Received());
  EXPECT_TRUE(server.Logged("Reboot: taking back 4 connections", 5s)) << server.Log();
  dave->Take();
  EXPECT_NE(Answer(*dave, "1").find("The Test Room"), std::string::npos);

  // The same connections play on in the new process.
  alice->Send("inventory\n");
  EXPECT_TRUE(alice->ReadUntil("a sticky bun", 5s)) << testing::PrintToString(alice->Received());
  EXPECT_NE(Answer(*bob, "w").find("The Test Room"), std::string::npos);
  alice->Take();
  EXPECT_NE(Answer(*bob, "say hello again").find("You say: hello again"), std::string::npos);
  EXPECT_TRUE(alice->ReadUntil("Bob says: hello again", 5s));
  EXPECT_TRUE(server.Logged("Server started, logging using UTC timezone.", 2, 1s))
      << "no second process started";
}

// SIGHUP reboots as #REBOOT does; a player who is not an operator cannot.
TEST(RebootTest, SighupRebootsAndOnlyOperatorsMayAsk) {
  Server server(reboot, world);
  ASSERT_TRUE(server.Running());
  auto bob = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(bob);
  EXPECT_EQ(Answer(*bob, "#reboot now"),
            Reply({"\033[31m#REBOOT command is only available to operators."}));

  server.Signal(SIGHUP);
  EXPECT_TRUE(bob->ReadUntil("\033[33m\r\nThe world is rebooting. Please wait.\r\n", 10s));
  EXPECT_TRUE(bob->ReadUntil("The world has been rebooted.\r\n", 15s))
      << testing::PrintToString(bob->Received());
  bob->ReadUntil(std::string(prompt), 5s);
  bob->Take();
  EXPECT_NE(Answer(*bob, "look").find("The Test Room"), std::string::npos);
  // The listener goes on accepting in the new process.
  EXPECT_TRUE(NewPlayer(server, "account0003", "Carol"));
}

// The world changes under a reboot: a player whose location is gone starts
// again at a start location.
TEST(RebootTest, APlayerWhoseLocationIsGoneStartsAtAStart) {
  Server server(reboot, world);
  ASSERT_TRUE(server.Running());
  auto bob = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(bob);
  EXPECT_NE(Answer(*bob, "e").find("The Hall"), std::string::npos);
  // The hall goes, and the exit that led there with it (a world that checks clean).
  std::string smaller(world);
  const auto hall = smaller.find("%%\n  Ref: HALL");
  smaller.erase(hall, smaller.find("%%\n  Ref: BUN") - hall);
  const std::string_view exit = "    Exits: E→HALL\n";
  smaller.replace(smaller.find(exit), exit.size(), "    Exits:\n");
  std::ofstream(server.Dir() / "zones/test.ykd") << smaller;

  server.Signal(SIGHUP);
  EXPECT_TRUE(bob->ReadUntil("The world has been rebooted.\r\n", 15s))
      << testing::PrintToString(bob->Received());
  EXPECT_TRUE(bob->ReadUntil("The Test Room", 5s)) << testing::PrintToString(bob->Received());
}

// The exec cannot happen (the hand-over file cannot be written): everyone
// stays in this process, back where they were, and the operator is told why.
TEST(RebootTest, AFailedRebootKeepsEveryoneAndTellsTheOperator) {
  Server server(reboot, world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  Answer(*bob, "e");
  std::filesystem::create_directory(server.Dir() / "handover.ykd");
  alice->Take();

  alice->Send("#reboot doomed\n");
  EXPECT_TRUE(alice->ReadUntil("The reboot failed: cannot write ", 15s))
      << testing::PrintToString(alice->Received());
  EXPECT_TRUE(bob->ReadUntil("The reboot failed: the world goes on as it was.\r\n", 15s))
      << testing::PrintToString(bob->Received());
  EXPECT_TRUE(bob->ReadUntil("The Hall", 5s));
  EXPECT_TRUE(server.Logged("Reboot failed: cannot write ", 1s));
  EXPECT_FALSE(server.Logged("Server started, logging using UTC timezone.", 2, 0ms));
  bob->Take();
  EXPECT_NE(Answer(*bob, "w").find("The Test Room"), std::string::npos);
  EXPECT_TRUE(NewPlayer(server, "account0003", "Carol")) << "the listener accepts again";
}

// A configuration the new process could not use is refused before anyone is
// handed over: the operator is told the checker's findings and everyone
// plays on in this process. Put right, the reboot goes ahead.
TEST(RebootTest, ABrokenConfigurationIsRefusedWithTheCheckersFindings) {
  Server server(reboot, world);
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  Answer(*bob, "e");
  const auto config = server.Dir() / "config.ykd";
  std::string good;
  {
    std::ifstream in(config);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(config) << "Server.MaxPlayers: lots\n" << good;
  alice->ReadUntil("You see Bob go east.", 5s);
  alice->ReadUntil(std::string(prompt), 1s);
  alice->Take();

  alice->Send("#reboot new settings\n");
  ASSERT_TRUE(alice->ReadUntil("expected a whole number", 15s))
      << testing::PrintToString(alice->Received()) << server.Log();
  alice->ReadUntil(std::string(prompt), 1s);
  EXPECT_EQ(alice->Take(),
            Screen("\033[32mRebooting.\n" + std::string(prompt) +
                   "\n\033[31mCannot reboot: the check of the new configuration and zones found 2 "
                   "errors:\n"
                   "\033[33mconfig.ykd:1: record 1: error: Integer field has invalid value "
                   "\"lots\", using default: 0\n"
                   "\033[33mconfig.ykd:1: record 1: error: Setting SERVER.MAXPLAYERS: cannot read "
                   "\"lots\": expected a whole number\n" +
                   std::string(prompt)));
  EXPECT_TRUE(server.Logged(
      "Reboot refused: the check of the new configuration and zones found 2 errors:", 1s));
  EXPECT_FALSE(bob->ReadUntil("rebooting", 300ms)) << testing::PrintToString(bob->Received());
  bob->Take();
  EXPECT_NE(Answer(*bob, "w").find("The Test Room"), std::string::npos);
  EXPECT_FALSE(server.Logged("Server started, logging using UTC timezone.", 2, 0ms));

  std::ofstream(config) << good;
  alice->Send("#reboot put right\n");
  EXPECT_TRUE(bob->ReadUntil("The world has been rebooted.\r\n", 15s))
      << testing::PrintToString(bob->Received());
}

// SIGHUP checks the same way; a refusal is logged, and the signals that come
// after it are read again.
TEST(RebootTest, ASighupIntoABrokenWorldIsRefusedAndLogged) {
  Server server(reboot, world);
  ASSERT_TRUE(server.Running());
  auto bob = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(bob);
  const auto zone = server.Dir() / "zones/test.ykd";
  std::string broken(world);
  broken.replace(broken.find("W→ROOM"), 6, "W→NOWHERE");
  std::ofstream(zone) << broken;

  server.Signal(SIGHUP);
  EXPECT_TRUE(server.Logged("Reboot refused: test.ykd:", 15s)) << server.Log();
  EXPECT_TRUE(server.Logged("cannot link west exit to missing ref NOWHERE", 1s)) << server.Log();
  EXPECT_NE(Answer(*bob, "look").find("The Test Room"), std::string::npos);
  EXPECT_FALSE(server.Logged("Rebooting: SIGHUP", 0ms));

  std::ofstream(zone) << world;
  server.Signal(SIGHUP);
  EXPECT_TRUE(bob->ReadUntil("The world has been rebooted.\r\n", 15s))
      << testing::PrintToString(bob->Received()) << server.Log();
}

// A telnet client asked to hide the password gets its echo back before the
// connection goes to the next process, which greets it again.
TEST(RebootTest, ATelnetClientAtThePasswordGetsItsEchoBack) {
  Server server(reboot + "Telnet.Negotiate: true\n", world);
  ASSERT_TRUE(server.Running());
  auto t = server.Connect();
  ASSERT_TRUE(t->ReadUntil("leave the server:", 5s));
  t->Send(std::string{'\xff', '\xfc', 31} + "account0001\r\n");  // WONT NAWS: a telnet client
  ASSERT_TRUE(t->ReadUntil("cancel:", 5s));
  EXPECT_NE(t->Take().find(std::string{'\xff', '\xfb', 1}), std::string::npos) << "WILL ECHO";

  server.Signal(SIGHUP);
  ASSERT_TRUE(t->ReadUntil("leave the server:", 15s)) << testing::PrintToString(t->Received());
  const auto seen = t->Take();
  const auto wont = seen.find(std::string{'\xff', '\xfc', 1});
  ASSERT_NE(wont, std::string::npos) << testing::PrintToString(seen);
  EXPECT_LT(wont, seen.find("Welcome!")) << "WONT ECHO before the new greeting";
}

// The value of the sample `name` (with its labels) in a scrape; -1 when absent.
double sampleValue(const std::string& scrape, const std::string& name) {
  const auto at = scrape.find("\n" + name + " ");
  if (at == std::string::npos) return -1;
  return std::strtod(scrape.c_str() + at + name.size() + 2, nullptr);
}

std::string scrape(std::uint16_t port,
                   std::string_view request = "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n") {
  Terminal t(port);
  t.Send(request);
  t.ReadToEnd(5s);
  return t.Take();
}

TEST(MetricsTest, CountersMoveAsPlayersPlay) {
  const auto port = comms::testing::FreePort();
  Server server("Stats.MetricsPort: " + std::to_string(port) + "\n", world);
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(
      server.Logged("Accepting metrics connections on: 127.0.0.1:" + std::to_string(port), 5s));
  const auto before = scrape(port);
  ASSERT_TRUE(before.starts_with("HTTP/1.1 200 OK\r\n")) << before;
  EXPECT_NE(before.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
  EXPECT_EQ(sampleValue(before, "lodestar_players"), 0);

  auto alice = NewPlayer(server, "account0001", "Alice");  // creating the account saves
  ASSERT_TRUE(alice);
  Answer(*alice, "look");
  Answer(*alice, "look");
  Answer(*alice, "save");
  Answer(*alice, "xyzzy");
  const auto after = scrape(port);
  const struct {
    std::string sample;
    double want;
  } cases[] = {
      {"lodestar_players", 1},
      {"lodestar_connections{kind=\"tcp\"}", 1},         // the scrape is not a player's connection
      {"lodestar_commands_total{command=\"LOOK\"}", 2},  // $POOF's LOOK is a sub-command
      {"lodestar_commands_total{command=\"$POOF\"}", 1},
      {"lodestar_commands_total{command=\"unknown\"}", 1},
      {"lodestar_command_duration_seconds_count{command=\"LOOK\"}", 2},
      {"lodestar_saves_total", 2},
      {"lodestar_save_failures_total", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    EXPECT_EQ(sampleValue(after, c.sample), c.want) << after;
  }
  EXPECT_GT(sampleValue(after, "lodestar_sent_bytes_total"),
            sampleValue(before, "lodestar_sent_bytes_total"));
  EXPECT_GT(sampleValue(after, "lodestar_uptime_seconds"), 0);
  const struct {
    std::string_view request, answer;
  } others[] = {
      {"GET /other HTTP/1.1\r\n\r\n",
       "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
       "10\r\nConnection: close\r\n\r\nNot found\n"},
      {"POST /metrics HTTP/1.1\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed\r\nContent-Type: text/plain; charset=utf-8\r\n"
       "Content-Length: 9\r\nConnection: close\r\n\r\nGET only\n"},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.request);
    EXPECT_EQ(scrape(port, o.request), o.answer);
  }
  const auto head = scrape(port, "HEAD /metrics?x HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(
      head.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/plain; version=0.0.4; "
                       "charset=utf-8\r\nContent-Length: "))
      << head;
  EXPECT_TRUE(head.ends_with("\r\nConnection: close\r\n\r\n")) << head;
}

// Only plain TCP connections are handed over: a TLS and a WebSocket player
// are saved and closed as at a shutdown, and both listeners accept again in
// the new process. The metrics count the connections by kind.
TEST(RebootTest, TlsAndWebSocketPlayersAreSavedAndClosed) {
  const auto tls = comms::testing::FreePort(), web = comms::testing::FreePort();
  const auto metrics = comms::testing::FreePort();
  Server server(reboot + "Server.TLSPort: " + std::to_string(tls) + "\nServer.WebPort: " +
                    std::to_string(web) + "\nStats.MetricsPort: " + std::to_string(metrics) + "\n",
                world, 0, MakeCertificate);
  ASSERT_TRUE(server.Running());
  const Dial overTls = [tls] { return std::make_unique<TlsTerminal>(tls); };
  const Dial overWeb = [web] { return std::make_unique<WebTerminal>(web); };
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);
  auto bob = NewPlayer(overTls, "account0002", "Bob");
  ASSERT_TRUE(bob);
  auto carol = NewPlayer(overWeb, "account0003", "Carol");
  ASSERT_TRUE(carol);
  bob->Send("get bun\n");
  EXPECT_TRUE(bob->ReadUntil("You get a sticky bun", 5s));
  bob->Take();
  carol->Take();
  const auto counts = scrape(metrics);
  for (const auto* kind : {"tcp", "tls", "websocket"}) {
    EXPECT_EQ(sampleValue(counts, "lodestar_connections{kind=\"" + std::string(kind) + "\"}"), 1)
        << counts;
  }

  alice->Send("#reboot new zones\n");
  for (auto* t : {bob.get(), carol.get()}) {
    ASSERT_TRUE(t->ReadToEnd(10s));
    const auto seen = t->Take();
    EXPECT_NE(seen.find("You have been saved."), std::string::npos) << seen;
    EXPECT_TRUE(seen.ends_with(savedNotice)) << testing::PrintToString(seen);
  }
  EXPECT_TRUE(alice->ReadUntil("The world has been rebooted.\r\n", 15s))
      << testing::PrintToString(alice->Received());
  EXPECT_TRUE(server.Logged("Reboot: taking back 1 connections", 5s)) << server.Log();

  auto back = Greeted(overTls);
  ASSERT_TRUE(back);
  Answer(*back, "account0002");
  Answer(*back, std::string(playerPassword));
  back->Take();
  EXPECT_NE(Answer(*back, "1").find("The Test Room"), std::string::npos);
  EXPECT_NE(Answer(*back, "inventory").find("a sticky bun"), std::string::npos);
  EXPECT_TRUE(NewPlayer(overWeb, "account0004", "Dave"));
}

}  // namespace
}  // namespace e2e
