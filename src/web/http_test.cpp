#include "web/http.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "web/site.h"

namespace web {
namespace {

Request parse(std::string_view bytes) {
  Request r;
  std::size_t used = 0;
  EXPECT_EQ(ParseRequest(bytes, r, used), Parsed::Done) << bytes;
  return r;
}

std::string upgrade(std::string_view extra = "Origin: http://127.0.0.1:4080\r\n") {
  return "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:4080\r\nUpgrade: websocket\r\n"
         "Connection: keep-alive, Upgrade\r\nSec-WebSocket-Version: 13\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
         std::string(extra) + "\r\n";
}

TEST(HttpTest, ParsesAHeadAndLeavesWhatFollows) {
  const std::string bytes =
      "GET /x?y HTTP/1.1\r\nHost: a\r\nX-Two:  one \r\nx-two: two\nZ:\r\n\r\nrest";
  Request r;
  std::size_t used = 0;
  ASSERT_EQ(ParseRequest(bytes, r, used), Parsed::Done);
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/x?y");
  EXPECT_EQ(r.version, "HTTP/1.1");
  EXPECT_EQ(r.Header("x-two"), "one, two");
  EXPECT_TRUE(r.Has("z"));
  EXPECT_FALSE(r.Has("origin"));
  EXPECT_EQ(bytes.substr(used), "rest");
}

TEST(HttpTest, WaitsForTheBlankLineUpToTheLimit) {
  Request r;
  std::size_t used = 0;
  EXPECT_EQ(ParseRequest("GET / HTTP/1.1\r\nHost: a\r\n", r, used), Parsed::Incomplete);
  const std::string huge = "GET / HTTP/1.1\r\nX: " + std::string(maxHead, 'a');
  EXPECT_EQ(ParseRequest(huge, r, used), Parsed::TooLarge);
  EXPECT_EQ(ParseRequest(std::string(maxHead, '\n'), r, used), Parsed::Bad);
}

TEST(HttpTest, RefusesMalformedHeads) {
  for (const std::string_view bad :
       {"GET /\r\n\r\n", "GET  / HTTP/1.1\r\n\r\n", "GET / HTTP/1.1 x\r\n\r\n",
        "G(T / HTTP/1.1\r\n\r\n", "GET / HTTP/2\r\n\r\n", "GET / HTTP/1.1\r\nNo colon\r\n\r\n",
        "GET / HTTP/1.1\r\nBad Name: x\r\n\r\n", "\r\n\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    Request r;
    std::size_t used = 0;
    EXPECT_EQ(ParseRequest(bad, r, used), Parsed::Bad);
  }
}

TEST(HttpTest, AcceptKeyIsTheOneOfTheProtocolsExample) {
  EXPECT_EQ(AcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(HttpTest, OriginMustBeOneAllowed) {
  const auto own = OwnOrigins("127.0.0.1", "4080");
  const std::vector<std::string> listed = {"https://play.example.org"};
  const struct {
    std::string_view headers;
    const std::vector<std::string>& allowed;
    bool want;
  } cases[] = {
      {"Origin: http://127.0.0.1:4080\r\n", own, true},
      {"Origin: HTTP://LocalHost:4080\r\n", own, true},
      {"Origin: http://127.0.0.1:4081\r\n", own, false},
      {"Origin: https://evil.example\r\n", own, false},
      {"Origin: null\r\n", own, false},
      {"", own, true},  // no browser page
      {"Origin: https://play.example.org\r\n", listed, true},
      {"Origin: http://127.0.0.1:4080\r\n", listed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    EXPECT_EQ(OriginAllowed(parse(upgrade(c.headers)), c.allowed), c.want);
  }
}

TEST(HttpTest, OwnOriginsAreTheListenersAddressAndItsLoopbackSpellings) {
  using V = std::vector<std::string>;
  const V loopback = {"http://127.0.0.1:4080", "http://localhost:4080", "http://[::1]:4080"};
  const struct {
    std::string_view host, port;
    V want;
  } cases[] = {
      {"127.0.0.1", "4080", loopback},
      {"localhost",
       "4080",
       {"http://localhost:4080", "http://127.0.0.1:4080", "http://[::1]:4080"}},
      {"::1", "4080", {"http://[::1]:4080", "http://127.0.0.1:4080", "http://localhost:4080"}},
      {"127.0.0.2",
       "4080",
       {"http://127.0.0.2:4080", "http://127.0.0.1:4080", "http://localhost:4080",
        "http://[::1]:4080"}},
      {"192.0.2.7", "4080", {"http://192.0.2.7:4080"}},
      {"2001:db8::7", "4080", {"http://[2001:db8::7]:4080"}},
      {"play.example.org", "80", {"http://play.example.org:80", "http://play.example.org"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(OwnOrigins(c.host, c.port), c.want);
  }
}

class SiteTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/site_test.XXXXXX";
    dir = ::mkdtemp(name);
    std::ofstream(dir / "index.html") << "<p>page</p>";
    std::ofstream(dir / "client.js") << "go()";
    site = Site::Load(dir, missing);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  std::vector<std::string> missing;
  Site site;
};

TEST_F(SiteTest, ServesThePageAndUpgradesAValidHandshake) {
  EXPECT_EQ(missing, (std::vector<std::string>{"telnet.js", "client.css", "xterm.js", "xterm.css",
                                               "addon-fit.js"}));
  const auto page = site.Respond(parse("GET /?x=1 HTTP/1.1\r\nHost: h\r\n\r\n"), {});
  EXPECT_EQ(page.status, 200);
  EXPECT_TRUE(
      page.bytes.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                             "Content-Length: 11\r\n"));
  EXPECT_TRUE(page.bytes.ends_with("\r\n\r\n<p>page</p>"));
  EXPECT_FALSE(page.upgrade);
  EXPECT_NE(
      site.Respond(parse("GET /client.js HTTP/1.1\r\n\r\n"), {}).bytes.find("text/javascript"),
      std::string::npos);

  const auto ws = site.Respond(parse(upgrade()), OwnOrigins("127.0.0.1", "4080"));
  EXPECT_TRUE(ws.upgrade);
  EXPECT_EQ(ws.bytes,
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
}

TEST_F(SiteTest, ChoosesTheTelnetSubprotocolOnlyWhenOfferedByItsExactName) {
  const auto origins = OwnOrigins("127.0.0.1", "4080");
  const std::string chosen = "Sec-WebSocket-Protocol: telnet.mudstandards.org\r\n";
  const struct {
    std::string_view header;
    bool telnet;
  } cases[] = {
      {"", false},
      {"Sec-WebSocket-Protocol: telnet.mudstandards.org\r\n", true},
      {"Sec-WebSocket-Protocol: gmcp.mudstandards.org , telnet.mudstandards.org\r\n", true},
      {"Sec-WebSocket-Protocol: a\r\nSec-WebSocket-Protocol: telnet.mudstandards.org\r\n", true},
      {"Sec-WebSocket-Protocol: Telnet.MudStandards.org\r\n", false},
      {"Sec-WebSocket-Protocol: telnet.mudstandards.org.evil\r\n", false},
      {"Sec-WebSocket-Protocol: terminal.mudstandards.org\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    std::string extra = "Origin: http://127.0.0.1:4080\r\n";
    extra += c.header;
    const auto a = site.Respond(parse(upgrade(extra)), origins);
    EXPECT_TRUE(a.upgrade);
    EXPECT_EQ(a.telnet, c.telnet);
    EXPECT_EQ(a.bytes.find(chosen) != std::string::npos, c.telnet);
    EXPECT_EQ(a.bytes.find("Sec-WebSocket-Protocol") != std::string::npos, c.telnet);
    EXPECT_TRUE(a.bytes.ends_with("\r\n\r\n"));
  }
}

TEST_F(SiteTest, RefusesWhatItDoesNotServe) {
  std::string badKey = upgrade();
  badKey.replace(badKey.find("dGhl"), 4, "dGh!");
  std::string oldVersion = upgrade();
  oldVersion.replace(oldVersion.find("Version: 13"), 11, "Version: 8");
  const struct {
    std::string request;
    int status;
  } cases[] = {
      {"POST / HTTP/1.1\r\n\r\n", 405},
      {"GET /missing HTTP/1.1\r\n\r\n", 404},
      {"GET /../config.ykd HTTP/1.1\r\n\r\n", 404},
      {"GET /xterm.js HTTP/1.1\r\n\r\n", 404},  // not loaded
      {"GET /ws HTTP/1.1\r\nHost: h\r\n\r\n", 426},
      {oldVersion, 426},
      {badKey, 400},
      {upgrade("Origin: https://evil.example\r\n"), 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const auto a = site.Respond(parse(c.request), {});
    EXPECT_EQ(a.status, c.status);
    EXPECT_FALSE(a.upgrade);
    EXPECT_TRUE(a.bytes.starts_with("HTTP/1.1 " + std::to_string(c.status) + " "));
    EXPECT_NE(a.bytes.find("Connection: close\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace web
