#include "config/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "config/testing.h"
#include "logging/log.h"
#include "recordjar/recordjar.h"

namespace config {
namespace {

using namespace std::chrono_literals;

class ApplyTest : public ::testing::Test {
 protected:
  ApplyTest() { testing::ResetSettings(); }
  ~ApplyTest() override { testing::ResetSettings(); }

  static recordjar::Jar read(std::string_view file) {
    std::istringstream in{std::string(file)};
    return recordjar::Read(in, "server.greeting");
  }
};

TEST_F(ApplyTest, EveryKeySetsItsOwnField) {
  const struct {
    std::string_view key, raw;
    std::function<bool()> set;
  } cases[] = {
      {"SERVER.HOST", " 0.0.0.0 ", [] { return Server.Host == "0.0.0.0"; }},
      {"SERVER.PORT", "4002", [] { return Server.Port == "4002"; }},
      {"SERVER.GREETING", "Hi", [] { return Server.Greeting == "Hi"; }},
      {"SERVER.IDLETIMEOUT", "1m30s", [] { return Server.IdleTimeout == 90s; }},
      {"SERVER.MAXPLAYERS", "3", [] { return Server.MaxPlayers == 3; }},
      {"SERVER.LOGCLIENT", "true", [] { return Server.LogClient; }},
      {"SERVER.MAXPERHOST", "0", [] { return Server.MaxPerHost == 0; }},
      {"SERVER.SENDBUFFER", "0", [] { return Server.SendBuffer == 0; }},
      {"SERVER.TLSPORT", "4002", [] { return Server.TLSPort == "4002"; }},
      {"SERVER.TLSCERT", "a.pem", [] { return Server.TLSCert == "a.pem"; }},
      {"SERVER.TLSKEY", "b.pem", [] { return Server.TLSKey == "b.pem"; }},
      {"SERVER.WEBPORT", "4080", [] { return Server.WebPort == "4080"; }},
      {"SERVER.WEBORIGINS", " https://a.example:8443\thttp://B.example ",
       [] {
         return Server.WebOrigins ==
                std::vector<std::string>{"https://a.example:8443", "http://B.example"};
       }},
      {"SERVER.HANDSHAKESPERHOST", "0", [] { return Server.HandshakesPerHost == 0; }},
      {"SERVER.RELEASEMEMORY", "30s", [] { return Server.ReleaseMemory == 30s; }},
      {"STATS.RATE", "0s", [] { return Stats.Rate == 0s; }},
      {"STATS.GC", "T", [] { return Stats.GC; }},
      {"STATS.METRICSHOST", "::1", [] { return Stats.MetricsHost == "::1"; }},
      {"STATS.METRICSPORT", "4090", [] { return Stats.MetricsPort == "4090"; }},
      {"INVENTORY.COMPACT", "7", [] { return Inventory.Compact == 7; }},
      {"INVENTORY.CROWDSIZE", "2", [] { return Inventory.CrowdSize == 2; }},
      {"INVENTORY.MAXDEPTH", "1000", [] { return Inventory.MaxDepth == 1000; }},
      {"LOGIN.ACCOUNTLENGTH", "5", [] { return Login.AccountLength == 5; }},
      {"LOGIN.PASSWORDLENGTH", "6", [] { return Login.PasswordLength == 6; }},
      {"LOGIN.SALTLENGTH", "16", [] { return Login.SaltLength == 16; }},
      {"LOGIN.FAILDELAY", "0s", [] { return Login.FailDelay == 0s; }},
      {"DEBUG.LONGLOG", "1", [] { return Debug.LongLog; }},
      {"DEBUG.PANIC", "", [] { return Debug.Panic; }},
      {"DEBUG.ALLOWDUMP", "True", [] { return Debug.AllowDump; }},
      {"DEBUG.ALLOWDEBUG", "TRUE", [] { return Debug.AllowDebug; }},
      {"DEBUG.ALLOWREBOOT", "true", [] { return Debug.AllowReboot; }},
      {"DEBUG.EVENTS", "t", [] { return Debug.Events; }},
      {"DEBUG.THINGS", "true", [] { return Debug.Things; }},
      {"DEBUG.OPERATORS", "b0c1 a9f2 b0c1",
       [] {
         return Debug.Operators == std::vector<std::string>{"A9F2", "B0C1"};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    testing::ResetSettings();
    EXPECT_FALSE(c.set());
    logging::Capture cap;
    Apply(recordjar::Record{{std::string(c.key), std::string(c.raw)}});
    EXPECT_TRUE(c.set());
    EXPECT_TRUE(cap.Lines().empty());
  }
}

TEST_F(ApplyTest, KeysMatchInAnyCase) {
  Apply(recordjar::Record{{"Server.Port", "4005"}, {"debug.longlog", "true"}});
  EXPECT_EQ(Server.Port, "4005");
  EXPECT_TRUE(Debug.LongLog);
}

TEST_F(ApplyTest, OnlyTheFirstRecordCounts) {
  Apply(read("Server.Port: 4010\n%%\nServer.Port: 4020\nServer.Host: 10.0.0.1\n"));
  EXPECT_EQ(Server.Port, "4010");
  EXPECT_EQ(Server.Host, "127.0.0.1");
}

TEST_F(ApplyTest, UnknownKeyIsLoggedAndIgnored) {
  logging::Capture cap;
  Apply(recordjar::Record{{"Server.Colour", "blue sky"}, {"SERVER.PORT", "4003"}});
  EXPECT_EQ(cap.Lines(), std::vector<std::string>{"Unknown setting SERVER.COLOUR: blue sky"});
  EXPECT_EQ(Server.Port, "4003");
}

TEST_F(ApplyTest, FreeTextGreetingIsColorized) {
  Apply(read("Server.Port: 4001\n\n[CYAN]Welcome[RESET] to\n  the [YELLOW]star\n"));
  EXPECT_EQ(Server.Greeting, "\033[36mWelcome\033[0m to\n  the \033[33mstar");
}

// The reader hands a line named like the free-text field over whole, name
// included; written as a field, the greeting is the text after the colon.
TEST_F(ApplyTest, GreetingAsFieldIsColorized) {
  const struct {
    std::string_view file, want;
  } cases[] = {
      {"Server.Greeting: [RED]Go away.\n", "\033[31mGo away."},
      {"server.greeting:\n  [RED]Go\n  away.\n", "\033[31mGo\n  away."},
      {"SERVER.GREETING: Hi\nServer.Port: 4007\n", "Hi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Apply(read(c.file));
    EXPECT_EQ(Server.Greeting, c.want);
  }
}

TEST_F(ApplyTest, NegativeMaxPlayersGivesTheDefault) {
  logging::Capture cap;
  Apply(recordjar::Record{{"SERVER.MAXPLAYERS", "-5"}});
  EXPECT_EQ(Server.MaxPlayers, 1024);
  EXPECT_TRUE(cap.Contains("Server.MaxPlayers cannot be negative: -5, using default: 1024"));
}

// Nesting deeper than 1000 would let walks over containment exhaust the
// stack; below 1 nothing could hold anything.
TEST_F(ApplyTest, MaxDepthOutOfRangeGivesTheDefault) {
  for (const char* raw : {"0", "-3", "1001", "deep"}) {
    SCOPED_TRACE(raw);
    testing::ResetSettings();
    Inventory.MaxDepth = 5;
    logging::Capture cap;
    Apply(recordjar::Record{{"INVENTORY.MAXDEPTH", raw}});
    EXPECT_EQ(Inventory.MaxDepth, 64);
    EXPECT_TRUE(cap.Contains("Inventory.MaxDepth must be from 1 to 1000: "));
  }
  Apply(recordjar::Record{{"INVENTORY.MAXDEPTH", "1"}});
  EXPECT_EQ(Inventory.MaxDepth, 1);
}

TEST_F(ApplyTest, BadValueFallsBackToTheCodecDefault) {
  Apply(recordjar::Record{{"SERVER.IDLETIMEOUT", "soon"}, {"INVENTORY.COMPACT", "four"}});
  EXPECT_EQ(Server.IdleTimeout, 0s);
  EXPECT_EQ(Inventory.Compact, 0);
}

TEST_F(ApplyTest, EmptyJarChangesNothing) {
  Apply(read("// only a comment\n"));
  EXPECT_EQ(Server.Port, "4001");
  EXPECT_EQ(Server.IdleTimeout, 10min);
  EXPECT_EQ(Server.MaxPlayers, 1024);
}

}  // namespace
}  // namespace config
