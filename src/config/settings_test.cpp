#include "config/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "config/testing.h"
#include "logging/log.h"
#include "recordjar/recordjar.h"
#include "text/unicode.h"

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
      {"SERVER.RELEASEMEMORY", "30s", [] { return Server.ReleaseMemory == 30s; }},
      {"SERVER.STRICTSETTINGS", "true", [] { return Server.StrictSettings; }},
      {"STATS.RATE", "0s", [] { return Stats.Rate == 0s; }},
      {"STATS.GC", "T", [] { return Stats.GC; }},
      {"STATS.METRICSHOST", "::1", [] { return Stats.MetricsHost == "::1"; }},
      {"STATS.METRICSPORT", "4090", [] { return Stats.MetricsPort == "4090"; }},
      {"INVENTORY.COMPACT", "7", [] { return Inventory.Compact == 7; }},
      {"INVENTORY.CROWDSIZE", "2", [] { return Inventory.CrowdSize == 2; }},
      {"INVENTORY.MAXDEPTH", "1000", [] { return Inventory.MaxDepth == 1000; }},
      {"INVENTORY.MAXCOPYTHINGS", "1", [] { return Inventory.MaxCopyThings == 1; }},
      {"INVENTORY.MAXWORLDTHINGS", "20000000",
       [] { return Inventory.MaxWorldThings == 20'000'000; }},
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
  const std::vector<std::string> want{
      "Setting SERVER.MAXPLAYERS: cannot use \"-5\": expected a whole number from 0 up, using "
      "default: 1024"};
  EXPECT_EQ(Apply(recordjar::Record{{"SERVER.MAXPLAYERS", "-5"}}), want);
  EXPECT_EQ(Server.MaxPlayers, 1024);
  EXPECT_EQ(cap.Lines(), want);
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
    EXPECT_TRUE(cap.Contains("Setting INVENTORY.MAXDEPTH: cannot use \"" + std::string(raw) +
                             "\": expected a whole number from 1 to 1000, using default: 64"));
  }
  Apply(recordjar::Record{{"INVENTORY.MAXDEPTH", "1"}});
  EXPECT_EQ(Inventory.MaxDepth, 1);
}

// A bound of zone loading below 1 would leave every location empty.
TEST_F(ApplyTest, ThingBoundsBelowOneGiveTheDefault) {
  const struct {
    std::string_view key;
    std::int64_t& bound;
    std::int64_t fallback;
  } bounds[] = {{"Inventory.MaxCopyThings", Inventory.MaxCopyThings, 100'000},
                {"Inventory.MaxWorldThings", Inventory.MaxWorldThings, 5'000'000}};
  for (const auto& b : bounds) {
    for (const char* raw : {"0", "-1", "lots"}) {
      SCOPED_TRACE(std::string(b.key) + ": " + raw);
      testing::ResetSettings();
      b.bound = 7;
      logging::Capture cap;
      Apply(recordjar::Record{{std::string(b.key), raw}});
      EXPECT_EQ(b.bound, b.fallback);
      EXPECT_TRUE(cap.Contains("Setting " + text::ToUpper(b.key) + ": cannot use \"" + raw +
                               "\": expected a whole number from 1 up, using default: " +
                               std::to_string(b.fallback)));
    }
  }
}

// Listing sites accept only their own GENRE and GAMEPLAY values: one in any
// case is kept as they spell it; another is logged with the list and left
// empty, and the server starts all the same.
TEST_F(ApplyTest, MsspCategoriesAreFromTheListingSitesLists) {
  const struct {
    std::string_view key, raw, want, logged;
    std::string* field;
  } cases[] = {
      {"TELNET.GENRE", "science FICTION", "Science Fiction", "", &Telnet.Genre},
      {"TELNET.GENRE", "Fantasy", "Fantasy", "", &Telnet.Genre},
      {"TELNET.GENRE", "", "", "", &Telnet.Genre},
      {"TELNET.GENRE", "Adventure", "",
       "Telnet.Genre must be one of Adult, Fantasy, Historical, Horror, Modern, None, Science "
       "Fiction: Adventure, left out of MSSP",
       &Telnet.Genre},
      {"TELNET.GAMEPLAY", "player versus environment", "Player versus Environment", "",
       &Telnet.Gameplay},
      {"TELNET.GAMEPLAY", "Fantasy", "",
       "Telnet.Gameplay must be one of Adventure, Educational, Hack and Slash, None, Player "
       "versus Player, Player versus Environment, Roleplaying, Simulation, Social, Strategy: "
       "Fantasy, left out of MSSP",
       &Telnet.Gameplay},
      {"TELNET.HOSTNAME", " mud.example.org ", "mud.example.org", "", &Telnet.Hostname},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " " << c.raw);
    testing::ResetSettings();
    *c.field = "before";
    logging::Capture cap;
    Apply(recordjar::Record{{std::string(c.key), std::string(c.raw)}});
    EXPECT_EQ(*c.field, c.want);
    if (c.logged.empty()) {
      EXPECT_TRUE(cap.Lines().empty());
    } else {
      EXPECT_TRUE(cap.Contains(c.logged)) << ::testing::PrintToString(cap.Lines());
    }
  }
}

// A value its codec cannot read keeps the codec's line and default, and a
// second line names the key, the value and what it should have been.
TEST_F(ApplyTest, BadValueFallsBackToTheCodecDefault) {
  logging::Capture cap;
  const auto problems =
      Apply(recordjar::Record{{"SERVER.IDLETIMEOUT", "10 minutes"}, {"SERVER.MAXPLAYERS", "lots"}});
  EXPECT_EQ(Server.IdleTimeout, 0s);
  EXPECT_EQ(Server.MaxPlayers, 0);
  EXPECT_EQ(cap.Lines(),
            (std::vector<std::string>{
                "Duration field has invalid value \"10 minutes\", using default: 0s",
                "Setting SERVER.IDLETIMEOUT: cannot read \"10 minutes\": expected a duration "
                "such as 90s, 10m or 1h30m",
                "Setting SERVER.IDLETIMEOUT: cannot use \"10 minutes\": expected a duration of "
                "1s or more",
                "Integer field has invalid value \"lots\", using default: 0",
                "Setting SERVER.MAXPLAYERS: cannot read \"lots\": expected a whole number",
            }));
  EXPECT_EQ(problems.size(), 3u);  // the codecs' own lines are not counted twice
}

// Values that read but that the server cannot work with are logged and
// kept; each is a problem (so a strict start refuses it).
TEST_F(ApplyTest, UnusableValuesAreNamedWithWhatIsAllowed) {
  const struct {
    std::string_view key, raw, allowed;
  } cases[] = {
      {"SERVER.PORT", "70000", "a port number from 0 to 65535"},
      {"SERVER.PORT", "40o1", "a port number from 0 to 65535"},
      {"SERVER.TLSPORT", "-1", "a port number from 0 to 65535"},
      {"SERVER.WEBPORT", "", "a port number from 0 to 65535"},
      {"STATS.METRICSPORT", "123456", "a port number from 0 to 65535"},
      {"SERVER.IDLETIMEOUT", "0s", "a duration of 1s or more"},
      {"SERVER.IDLETIMEOUT", "400ms", "a duration of 1s or more"},  // rounds to 0s
      {"SERVER.RELEASEMEMORY", "-30s", "a duration of 0s or more"},
      {"STATS.RATE", "-1s", "a duration of 0s or more"},
      {"SERVER.MAXPERHOST", "-1", "a whole number from 0 up"},
      {"INVENTORY.COMPACT", "-4", "a whole number from 0 up"},
      {"INVENTORY.CROWDSIZE", "-10", "a whole number from 0 up"},
      {"LOGIN.ACCOUNTLENGTH", "-1", "a whole number from 0 up"},
      {"LOGIN.PASSWORDLENGTH", "-1", "a whole number from 0 up"},
      {"LOGIN.SALTLENGTH", "-32", "a whole number from 0 up"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + std::string(c.raw));
    testing::ResetSettings();
    logging::Capture cap;
    const auto want = "Setting " + std::string(c.key) + ": cannot use \"" + std::string(c.raw) +
                      "\": expected " + std::string(c.allowed);
    EXPECT_EQ(Apply(recordjar::Record{{std::string(c.key), std::string(c.raw)}}),
              std::vector<std::string>{want});
    EXPECT_EQ(cap.Lines(), std::vector<std::string>{want});
  }
  // The edges that are allowed.
  testing::ResetSettings();
  EXPECT_EQ(Apply(recordjar::Record{{"SERVER.PORT", "65535"},
                                    {"SERVER.TLSPORT", "0"},
                                    {"SERVER.WEBPORT", "http"},
                                    {"SERVER.IDLETIMEOUT", "1s"},
                                    {"SERVER.MAXPLAYERS", "0"},
                                    {"SERVER.MAXPERHOST", "0"},
                                    {"INVENTORY.CROWDSIZE", "0"},
                                    {"STATS.RATE", "0s"},
                                    {"SERVER.SENDBUFFER", "-1"}}),
            std::vector<std::string>{});
  EXPECT_EQ(Server.MaxPlayers, 0);
}

TEST_F(ApplyTest, UnknownKeyIsAProblem) {
  EXPECT_EQ(Apply(recordjar::Record{{"SERVER.MAXPLAYER", "5"}}),
            std::vector<std::string>{"Unknown setting SERVER.MAXPLAYER: 5"});
}

TEST_F(ApplyTest, EmptyJarChangesNothing) {
  Apply(read("// only a comment\n"));
  EXPECT_EQ(Server.Port, "4001");
  EXPECT_EQ(Server.IdleTimeout, 10min);
  EXPECT_EQ(Server.MaxPlayers, 1024);
}

}  // namespace
}  // namespace config
