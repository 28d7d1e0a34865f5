// Playing over TLS and over the WebSocket of the web listener, next to plain
// TCP: the same game, and handshakes that go wrong disturb nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/server.h"
#include "tests/e2e/terminals.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto within = 5s;

class SecureTest : public testing::Test {
 protected:
  // A server with the TLS and web listeners on, and `settings`.
  std::unique_ptr<Server> Start(std::string_view settings = "") {
    auto s = std::make_unique<Server>("Server.TLSPort: " + std::to_string(tls) +
                                          "\nServer.WebPort: " + std::to_string(web) + "\n" +
                                          std::string(settings),
                                      testZone, 0, MakeCertificate);
    return s->Running() ? std::move(s) : nullptr;
  }
  Dial OverTls() const {
    return [p = tls] { return std::make_unique<TlsTerminal>(p); };
  }
  Dial OverWeb() const {
    return [p = web] { return std::make_unique<WebTerminal>(p); };
  }

  const std::uint16_t tls = FreePort(), web = FreePort();
};

std::string said(std::string_view who, std::string_view what) {
  return Seen({"\033[33m" + std::string(who) + " says: " + std::string(what)});
}

TEST_F(SecureTest, PlayersOverTlsWebSocketAndTcpPlayTogether) {
  auto server = Start();
  ASSERT_TRUE(server);
  auto alice = NewPlayer(*server, "account0001", "Alice");
  auto bob = NewPlayer(OverTls(), "account0002", "Bob");
  ASSERT_TRUE(alice && bob);
  EXPECT_EQ(dynamic_cast<TlsTerminal&>(*bob).Version(), "TLSv1.3");
  auto carol = NewPlayer(OverWeb(), "account0003", "Carol");
  ASSERT_TRUE(carol);
  // Takes what `onlookers` see of `name` up to the end of `what`.
  const auto seen = [](std::initializer_list<Terminal*> onlookers, const std::string& end) {
    for (auto* t : onlookers) {
      EXPECT_TRUE(t->ReadUntil(end + "\r\n\033[35m>", within)) << end;
      t->Take();
    }
  };
  seen({alice.get(), bob.get()}, "Carol emerges coughing and spluttering.");

  const std::string room = "\033[36mThe Test Room\033[0m\r\nA bare room for tests.";
  EXPECT_NE(Answer(*bob, "LOOK").find(room), std::string::npos);
  seen({alice.get(), carol.get()}, "Bob starts looking around.");
  EXPECT_NE(Answer(*carol, "look").find(room), std::string::npos);
  seen({alice.get(), bob.get()}, "Carol starts looking around.");
  const struct {
    Terminal* speaker;
    std::string name;
  } speakers[] = {{bob.get(), "Bob"}, {carol.get(), "Carol"}, {alice.get(), "Alice"}};
  for (const auto& s : speakers) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(Answer(*s.speaker, "SAY hi from " + s.name),
              Reply({"\033[32mYou say: hi from " + s.name}));
    for (auto* t : {alice.get(), bob.get(), carol.get()}) {
      if (t == s.speaker) continue;
      t->ReadUntil("hi from " + s.name + "\r\n\033[35m>", within);
      EXPECT_EQ(t->Take(), said(s.name, "hi from " + s.name));
    }
  }
  // The same limits: 511 bytes and a line feed pass, one more does not.
  EXPECT_EQ(Answer(*carol, "SAY " + std::string(507, 'a')),
            Reply({"\033[32mYou say: " + std::string(507, 'a')}));
  EXPECT_EQ(Answer(*carol, "SAY " + std::string(508, 'a')),
            Screen("\033[31m\nYou type too much.\n\033[35m>"));

  // Leaving over a WebSocket ends with the farewell and a normal close.
  Answer(*carol, "QUIT");
  Answer(*carol, "0");
  ASSERT_TRUE(carol->ReadToEnd(within));
  EXPECT_EQ(dynamic_cast<WebTerminal&>(*carol).CloseCode(), 1000);
}

// Replies that back up while the client reads nothing (the socket full,
// records sent in parts) arrive whole and in order once it reads.
TEST_F(SecureTest, OutputThatBacksUpOverTlsArrivesWholeAndInOrder) {
  auto server = Start();
  ASSERT_TRUE(server);
  auto bob = NewPlayer(OverTls(), "account0001", "Bob");
  ASSERT_TRUE(bob);
  const auto look = Answer(*bob, "LOOK");
  ASSERT_NE(look.find("The Test Room"), std::string::npos) << look;
  constexpr int times = 5000;  // some 400 KB: far more than the sockets' buffers hold
  std::string lines, replies;
  for (int i = 0; i < times; ++i) {
    lines += "LOOK\n";
    replies += look;
  }
  ASSERT_TRUE(bob->Send(lines));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(bob->ReadUntil(replies, 4 * within));
  EXPECT_EQ(bob->Take(), replies);
  EXPECT_EQ(Answer(*bob, "LOOK"), look);
}

TEST_F(SecureTest, AnIdleTlsClientIsToldAndClosed) {
  auto server = Start("Server.IdleTimeout: 2s\n");
  ASSERT_TRUE(server);
  auto t = Greeted(OverTls());
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->ReadToEnd(within));
  EXPECT_EQ(t->Take(), "\r\n\033[31m\r\nIdle connection terminated by server.\r\n" + bye);
  EXPECT_TRUE(server->Logged("[0] connection closed", within));
}

TEST_F(SecureTest, FailedHandshakesAreLoggedAndHoldNoSlot) {
  auto server = Start("Server.MaxPlayers: 1\nServer.IdleTimeout: 2s\n");
  ASSERT_TRUE(server);
  // [0] stalls: connects and sends nothing.
  Terminal stalled(tls);
  ASSERT_TRUE(server->Logged("Accepting connections on:", within));
  // [1] speaks plain text to the TLS port.
  Terminal plain(tls);
  plain.Send("hello\n");
  EXPECT_TRUE(plain.ReadToEnd(within));
  EXPECT_TRUE(server->Logged("[1] TLS handshake failed: ", within));
  // [2] closes in the middle of its handshake: the start of a ClientHello.
  {
    Terminal half(tls);
    half.Send(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11));
  }
  EXPECT_TRUE(server->Logged("[2] TLS handshake failed: ", within));
  // [3] and the one slot is still free while [0] stalls.
  auto player = Greeted(OverTls());
  ASSERT_TRUE(player);
  EXPECT_TRUE(server->Logged("[0] TLS handshake failed: not finished in time\n", within));
  EXPECT_TRUE(stalled.ReadToEnd(within));
  EXPECT_EQ(Answer(*player, "QUIT"), bye);
  for (const auto* n :
       {"[0] connection closed", "[1] connection closed", "[2] connection closed"}) {
    EXPECT_TRUE(server->Logged(n, within)) << n;
  }
}

// 127.0.0.`n`: another client address on the loopback interface.
std::string loopback(int n) { return "127.0.0." + std::to_string(n); }

TEST_F(SecureTest, HandshakesBeyondTheLimitAreRefusedAtOnce) {
  auto server = Start();
  ASSERT_TRUE(server);
  // 256 stall, eight from each of 32 addresses (as many as one may have).
  std::vector<std::unique_ptr<Terminal>> stalled;
  for (int i = 0; i < 256; ++i) {
    stalled.push_back(
        std::make_unique<Terminal>(i % 2 ? tls : web, 0, loopback(2 + i / 8).c_str()));
  }
  Terminal refused(tls, 0, loopback(40).c_str());
  EXPECT_TRUE(refused.ReadToEnd(within));
  EXPECT_TRUE(server->Logged("[256] handshake refused: 256 under way\n", within));
  stalled.clear();
  EXPECT_TRUE(server->Logged("TLS handshake failed: ", 128, within));
  EXPECT_TRUE(Greeted(OverTls()));
}

// 400 half handshakes from one address used to hold all 256 places, so that
// no TLS or web client got in, and logged each of the 144 refusals.
TEST_F(SecureTest, HalfHandshakesFromOneAddressLeaveRoomForEveryoneElse) {
  auto server = Start();
  ASSERT_TRUE(server);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<Terminal>> stalled;
  for (int i = 0; i < 400; ++i) {
    stalled.push_back(std::make_unique<Terminal>(i % 2 ? tls : web, 0, loopback(2).c_str()));
  }
  EXPECT_TRUE(stalled.back()->ReadToEnd(within));
  EXPECT_TRUE(server->Logged("handshake refused: 8 under way from one address", within));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Greeted(OverTls())) << i;
    EXPECT_TRUE(Greeted(OverWeb())) << i;
  }
  // The refusals are logged at most once a second, the later lines with the
  // count since the line before.
  std::this_thread::sleep_for(1100ms);
  Terminal another(web, 0, loopback(2).c_str());
  EXPECT_TRUE(another.ReadToEnd(within));
  EXPECT_TRUE(server->Logged("refused since the last report)\n", within));
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto log = server->Log();
  int lines = 0;
  for (auto at = log.find("handshake refused"); at != std::string::npos;
       at = log.find("handshake refused", at + 1)) {
    ++lines;
  }
  EXPECT_LE(lines, seconds + 1) << log;
}

TEST_F(SecureTest, OnlyTls12AndUpAreSpoken) {
  auto server = Start();
  ASSERT_TRUE(server);
  auto tls12 = Greeted([&] { return std::make_unique<TlsTerminal>(tls, 0, TLS1_2_VERSION); });
  ASSERT_TRUE(tls12);
  EXPECT_EQ(dynamic_cast<TlsTerminal&>(*tls12).Version(), "TLSv1.2");
  TlsTerminal tls11(tls, TLS1_VERSION, TLS1_1_VERSION);
  EXPECT_FALSE(tls11.Connected());
  EXPECT_TRUE(server->Logged("[1] TLS handshake failed: ", within));
}

TEST_F(SecureTest, AStalledWebRequestIsClosedInTime) {
  auto server = Start("Server.IdleTimeout: 1s\n");
  ASSERT_TRUE(server);
  Terminal t(web);
  t.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  EXPECT_TRUE(t.ReadToEnd(within));
  EXPECT_EQ(t.Take(), "");
  EXPECT_TRUE(server->Logged("[0] web request failed: not finished in time\n", within));
}

TEST_F(SecureTest, BrokenWebSocketFramesCloseWithTheirCode) {
  auto server = Start();
  ASSERT_TRUE(server);
  std::string unmasked = web::Encode(web::Opcode::Text, "LOOK");
  const struct {
    const char* name;
    std::function<void(WebTerminal&)> send;
    std::uint16_t code;
  } cases[] = {
      {"unmasked", [&](WebTerminal& t) { t.SendRaw(unmasked); }, 1002},
      {"binary", [](WebTerminal& t) { t.SendFrame(web::Opcode::Binary, "LOOK"); }, 1003},
      {"not UTF-8", [](WebTerminal& t) { t.SendFrame(web::Opcode::Text, "caf\xE9"); }, 1007},
      {"too big", [](WebTerminal& t) { t.SendFrame(web::Opcode::Text, std::string(2049, 'a')); },
       1009},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebTerminal t(web);
    ASSERT_TRUE(t.ReadUntil(greeting, within));
    c.send(t);
    EXPECT_TRUE(t.ReadToEnd(within));
    EXPECT_EQ(t.CloseCode(), c.code);
    EXPECT_TRUE(server->Logged("websocket closed with " + std::to_string(c.code), within));
  }
}

TEST_F(SecureTest, WebSocketPingsArePongedAndOriginsChecked) {
  // Telnet negotiation stays off the WebSocket: the greeting comes alone.
  auto server = Start("Server.WebOrigins: https://play.example.org\nTelnet.Negotiate: true\n");
  ASSERT_TRUE(server);
  WebTerminal t(web, "https://play.example.org");
  ASSERT_TRUE(t.ReadUntil(greeting, within));
  EXPECT_EQ(t.Take(), greeting);
  t.SendFrame(web::Opcode::Ping, "are you there?");
  // A pong shows nothing: read for a moment until it has come.
  for (int i = 0; i < 100 && t.Pongs().empty(); ++i) t.ReadUntil("never", 20ms);
  EXPECT_EQ(t.Pongs(), "are you there?");

  // A flood of pings is answered, but not pong for pong: the last one counts.
  std::string pings;
  for (int i = 0; i < 200; ++i) {
    pings += web::Encode(web::Opcode::Ping, std::to_string(i) + ";", web::Mask{1, 2, 3, 4});
  }
  t.SendRaw(pings);
  for (int i = 0; i < 100 && !t.Pongs().ends_with(";199;"); ++i) t.ReadUntil("never", 20ms);
  EXPECT_TRUE(t.Pongs().ends_with(";199;")) << t.Pongs();
  EXPECT_LT(std::count(t.Pongs().begin(), t.Pongs().end(), ';'), 200);

  const std::string self = "http://127.0.0.1:" + std::to_string(web);
  EXPECT_EQ(WebTerminal(web, self).Status(), 403);
  EXPECT_TRUE(server->Logged("web request refused: 403 \"GET\" \"/ws\"", within));
}

// With Server.WebOrigins empty the origin used to be compared with the
// request's own Host header, so a page on a name rebound to this server's
// address (DNS rebinding) got in. Only the server's own address does now.
TEST_F(SecureTest, AWebSocketOpensOnlyFromThePageOfTheServersOwnAddress) {
  auto server = Start();
  ASSERT_TRUE(server);
  const auto port = ":" + std::to_string(web);
  const struct {
    std::string origin, host;
    int status;
  } cases[] = {
      {"http://127.0.0.1" + port, "", 101},
      {"http://localhost" + port, "localhost" + port, 101},
      {"http://[::1]" + port, "[::1]" + port, 101},
      {"", "", 101},  // no browser page
      {"http://evil.example" + port, "evil.example" + port, 403},
      {"http://127.0.0.1:" + std::to_string(web + 1), "127.0.0.1:" + std::to_string(web + 1), 403},
      {"https://127.0.0.1" + port, "", 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin + " " + c.host);
    EXPECT_EQ(WebTerminal(web, c.origin, c.host).Status(), c.status);
  }
}

}  // namespace
}  // namespace e2e
