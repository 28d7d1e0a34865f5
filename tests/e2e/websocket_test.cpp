// The WebSocket as the browser page uses it: the telnet subprotocol
// (binary messages carrying the telnet stream of a TCP connection) beside
// the text mode, and the close codes that tell the page why it was closed.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <string_view>

#include "tests/e2e/server.h"
#include "tests/e2e/terminals.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr auto within = 5s;
constexpr std::string_view telnet = "telnet.mudstandards.org";

const char WILL = '\xfb', WONT = '\xfc', DO = '\xfd', DONT = '\xfe';
std::string cmd(char verb, char option) { return std::string{'\xff', verb, option}; }
std::string sb(char option, std::string_view body) {
  return std::string{'\xff', '\xfa', option} + std::string(body) + "\xff\xf0";
}
const std::string eor = "\xff\xef";
const std::string offers =
    cmd(WILL, 25) + cmd(WILL, 42) + cmd(WILL, 70) + cmd(WILL, '\xc9') + cmd(DO, 31) + cmd(DO, 24);

class WebSocketTest : public testing::Test {
 protected:
  std::unique_ptr<Server> Start(std::string_view settings = "") {
    auto s = std::make_unique<Server>(
        "Server.WebPort: " + std::to_string(web) + "\n" + std::string(settings), testZone);
    return s->Running() ? std::move(s) : nullptr;
  }
  // Reads until `want`; returns (and takes) all that arrived.
  static std::string until(Terminal& t, std::string_view want) {
    EXPECT_TRUE(t.ReadUntil(want, within)) << "no " << testing::PrintToString(std::string(want))
                                           << "; got " << testing::PrintToString(t.Received());
    return t.Take();
  }
  // Sends `line` and reads to the prompt and its end of record.
  static std::string answer(Terminal& t, std::string_view line) {
    t.Send(std::string(line) + "\n");
    return until(t, std::string(prompt) + eor);
  }

  const std::uint16_t web = FreePort();
};

// The longest line of `s` in characters, escape sequences and telnet
// commands left out.
std::size_t widest(std::string_view s) {
  std::size_t widest = 0, width = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\033') {
      while (i < s.size() && !std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    } else if (c == 0xff) {
      ++i;
    } else if (c == '\n') {
      width = 0;
    } else if (c != '\r' && (c & 0xc0) != 0x80) {
      widest = std::max(widest, ++width);
    }
  }
  return widest;
}

TEST_F(WebSocketTest, TheTelnetSubprotocolCarriesTheTelnetStream) {
  auto server = Start("Telnet.Negotiate: true\n");
  ASSERT_TRUE(server);
  WebTerminal t(web, "", "", "gmcp.mudstandards.org, " + std::string(telnet));
  ASSERT_TRUE(t.Connected());
  EXPECT_EQ(t.Protocol(), telnet);
  EXPECT_EQ(until(t, offers), offers);
  // A window 40 columns wide, prompts marked, room data by GMCP.
  t.Send(cmd(DO, 25) + cmd(WILL, 31) + sb(31, "\0\x28\0\x18"s) + cmd(WONT, 24) + cmd(DONT, 42) +
         cmd(DONT, 70) + cmd(DO, '\xc9') + sb('\xc9', R"(Core.Supports.Set ["Room 1"])"));
  const auto greeted = until(t, std::string(prompt) + eor);
  EXPECT_NE(greeted.find("Welcome!"), std::string::npos) << greeted;
  EXPECT_LE(widest(greeted), 40u) << greeted;
  EXPECT_GT(widest(greeted), 30u) << greeted;

  EXPECT_NE(answer(t, "").find("press enter to cancel:"), std::string::npos);
  // The password question is told by WILL ECHO, not by its words.
  const auto asked = answer(t, "account0001");
  EXPECT_NE(asked.find(cmd(WILL, 1)), std::string::npos) << testing::PrintToString(asked);
  t.Send(cmd(DO, 1));
  EXPECT_NE(answer(t, "password0001").find("password again"), std::string::npos);
  const auto named = answer(t, "password0001");
  EXPECT_NE(named.find(cmd(WONT, 1)), std::string::npos) << testing::PrintToString(named);
  EXPECT_NE(answer(t, "Carol").find("female?"), std::string::npos);
  EXPECT_NE(answer(t, "f").find("Select an option:"), std::string::npos);
  t.Send("1\n");
  const auto entered = until(t, "\xff\xf0");
  EXPECT_NE(entered.find("\xff\xfa\xc9Room.Info {"), std::string::npos)
      << testing::PrintToString(entered);
  EXPECT_NE(entered.find(R"("name":"The Test Room")"), std::string::npos) << entered;

  // Text messages are not part of this subprotocol.
  t.SendFrame(web::Opcode::Text, "LOOK");
  EXPECT_TRUE(t.ReadToEnd(within));
  EXPECT_EQ(t.CloseCode(), 1003);
}

TEST_F(WebSocketTest, WithoutTheTelnetSubprotocolTextMessagesCarryLinesAsBefore) {
  auto server = Start("Telnet.Negotiate: true\n");
  ASSERT_TRUE(server);
  for (const std::string_view offered : {"", "terminal.mudstandards.org"}) {
    SCOPED_TRACE(offered);
    WebTerminal t(web, "", "", offered);
    ASSERT_TRUE(t.Connected());
    EXPECT_EQ(t.Protocol(), "");
    // No offers: the greeting comes alone, and the replies as to a TCP
    // terminal that speaks no telnet.
    EXPECT_EQ(until(t, greeting), greeting);
    auto tcp = Greeted(*server);
    ASSERT_TRUE(tcp);
    for (const auto* line : {"", "account0001", "password0001"}) {
      SCOPED_TRACE(line);
      EXPECT_EQ(Answer(t, line), Answer(*tcp, line));
    }
  }
}

// The page connects again by itself unless the player left (1000) or took
// the character to another connection (4001).
TEST_F(WebSocketTest, CloseCodesTellWhyTheConnectionEnded) {
  {
    const auto port = FreePort();
    Server quick("Server.WebPort: " + std::to_string(port) + "\nServer.IdleTimeout: 2s\n");
    ASSERT_TRUE(quick.Running());
    WebTerminal idle(port);
    ASSERT_TRUE(idle.ReadUntil(greeting, within));
    EXPECT_TRUE(idle.ReadToEnd(within));
    EXPECT_EQ(idle.CloseCode(), 4000);
  }
  auto server = Start("Login.Takeover: true\n");
  ASSERT_TRUE(server);
  auto alice =
      NewPlayer([p = web] { return std::make_unique<WebTerminal>(p); }, "account0001", "Alice");
  ASSERT_TRUE(alice);
  auto again = Greeted(*server);
  ASSERT_TRUE(again);
  Answer(*again, "account0001");
  Answer(*again, playerPassword);
  Answer(*again, "yes");
  EXPECT_TRUE(alice->ReadToEnd(within));
  EXPECT_EQ(dynamic_cast<WebTerminal&>(*alice).CloseCode(), 4001);

  WebTerminal stopped(web);
  ASSERT_TRUE(stopped.ReadUntil(greeting, within));
  server->Signal(SIGTERM);
  EXPECT_TRUE(stopped.ReadToEnd(within));
  EXPECT_EQ(stopped.CloseCode(), 1001);
}

}  // namespace
}  // namespace e2e
