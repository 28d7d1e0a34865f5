#include "config/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "config/testing.h"
#include "logging/log.h"
#include "recordjar/recordjar.h"
#include "text/text.h"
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

TEST_F(ApplyTest, KeysMatchInAnyCase) {
  Apply(recordjar::Record{{"Server.Port", "4005"}, {"debug.longlog", "true"}});
  EXPECT_EQ(Server.Port, Port{4005});
  EXPECT_TRUE(Debug.LongLog);
}

TEST_F(ApplyTest, OnlyTheFirstRecordCounts) {
  Apply(read("Server.Port: 4010\n%%\nServer.Port: 4020\nServer.Host: 10.0.0.1\n"));
  EXPECT_EQ(Server.Port, Port{4010});
  EXPECT_EQ(Server.Host, "127.0.0.1");
}

TEST_F(ApplyTest, UnknownKeyIsLoggedAndIgnored) {
  logging::Capture cap;
  Apply(recordjar::Record{{"Server.Colour", "blue sky"}, {"SERVER.PORT", "4003"}});
  EXPECT_EQ(cap.Lines(), std::vector<std::string>{"Unknown setting SERVER.COLOUR: blue sky"});
  EXPECT_EQ(Server.Port, Port{4003});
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
      EXPECT_TRUE(cap.Contains(
          "Setting " + text::ToUpper(b.key) + ": cannot use \"" + raw +
          "\": expected a whole number from 1 up, using default: " + std::to_string(b.fallback)));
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

// Values that read but that the server cannot work with are logged, and
// kept where every reader copes or else replaced by the key's default; each
// is a problem (so a strict start refuses it).
TEST_F(ApplyTest, UnusableValuesAreNamedWithWhatIsAllowed) {
  const struct {
    std::string_view key, raw, allowed;
    std::function<bool()> holds;  // the value the setting is left with
  } cases[] = {
      {"SERVER.PORT", "70000", "a port number from 0 to 65535, using default: 4001",
       [] { return Server.Port == Port{4001}; }},
      {"SERVER.PORT", "40o1", "a port number from 0 to 65535, using default: 4001",
       [] { return Server.Port == Port{4001}; }},
      {"SERVER.TLSPORT", "-1", "a port number from 0 to 65535, using default: 0",
       [] { return Server.TLSPort.Off(); }},
      {"SERVER.WEBPORT", "", "a port number from 0 to 65535, using default: 0",
       [] { return Server.WebPort.Off(); }},
      {"STATS.METRICSPORT", "123456", "a port number from 0 to 65535, using default: 0",
       [] { return Stats.MetricsPort.Off(); }},
      {"SERVER.IDLETIMEOUT", "0s", "a duration of 1s or more",
       [] { return Server.IdleTimeout == 0s; }},
      {"SERVER.IDLETIMEOUT", "400ms", "a duration of 1s or more",  // rounds to 0s
       [] { return Server.IdleTimeout == 0s; }},
      {"SERVER.RELEASEMEMORY", "-30s", "a duration of 0s or more",
       [] { return Server.ReleaseMemory == -30s; }},
      {"STATS.RATE", "-1s", "a duration of 0s or more", [] { return Stats.Rate == -1s; }},
      {"LOGIN.FAILDELAY", "-1s", "a duration of 0s or more", [] { return Login.FailDelay == -1s; }},
      {"SERVER.MAXPERHOST", "-1", "a whole number from 0 up",
       [] { return Server.MaxPerHost == -1; }},
      {"INVENTORY.COMPACT", "-4", "a whole number from 0 up",
       [] { return Inventory.Compact == -4; }},
      {"INVENTORY.CROWDSIZE", "-10", "a whole number from 0 up",
       [] { return Inventory.CrowdSize == -10; }},
      {"LOGIN.ACCOUNTLENGTH", "-1", "a whole number from 0 up",
       [] { return Login.AccountLength == -1; }},
      {"LOGIN.PASSWORDLENGTH", "-1", "a whole number from 0 up",
       [] { return Login.PasswordLength == -1; }},
      {"LOGIN.SALTLENGTH", "-32", "a whole number from 0 up",
       [] { return Login.SaltLength == -32; }},
      {"LOGIN.ACCOUNTSPERHOUR", "-5", "a whole number from 0 up",
       [] { return Login.AccountsPerHour == -5; }},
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
    EXPECT_TRUE(c.holds());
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

// A port is a number or a TCP service's name; 0 switches the extra
// listeners off, and nothing else does.
TEST_F(ApplyTest, PortsAreNumbers) {
  Apply(recordjar::Record{{"Server.Port", " 04002 "},
                          {"Server.TLSPort", "0"},
                          {"Server.WebPort", "http"},
                          {"Stats.MetricsPort", "1"}});
  EXPECT_EQ(Server.Port, Port{4002});
  EXPECT_EQ(Server.Port.Text(), "4002");
  EXPECT_TRUE(Server.TLSPort.Off());
  EXPECT_EQ(Server.WebPort, Port{80});
  EXPECT_FALSE(Server.WebPort.Off());
  EXPECT_EQ(Stats.MetricsPort, Port{1});
  EXPECT_FALSE(Stats.MetricsPort.Off());
  EXPECT_TRUE(StatsGroup{}.MetricsPort.Off());
}

TEST_F(ApplyTest, UnknownKeyIsAProblem) {
  EXPECT_EQ(Apply(recordjar::Record{{"SERVER.MAXPLAYER", "5"}}),
            std::vector<std::string>{"Unknown setting SERVER.MAXPLAYER: 5"});
}

TEST_F(ApplyTest, EmptyJarChangesNothing) {
  Apply(read("// only a comment\n"));
  EXPECT_EQ(Server.Port, Port{4001});
  EXPECT_EQ(Server.IdleTimeout, 10min);
  EXPECT_EQ(Server.MaxPlayers, 1024);
}

// The README's settings table: key, default and meaning of each row.
struct Documented {
  std::string fallback;  // the Default column, "" for "empty"
  std::string meaning;
};

std::map<std::string, Documented> readmeTable(std::istream& readme) {
  std::map<std::string, Documented> rows;
  const std::regex row(R"(^\| `([A-Za-z]+\.[A-Za-z]+)` \| (`([^`]*)`|empty) \| (.*) \|$)");
  std::string line;
  bool inTable = false;
  while (std::getline(readme, line)) {
    if (line == "| Key | Default | Meaning |") inTable = true;
    if (!inTable) continue;
    if (!line.starts_with('|')) break;
    std::smatch m;
    if (std::regex_match(line, m, row)) {
      EXPECT_TRUE(rows.emplace(m[1], Documented{m[3], m[4]}).second) << "twice: " << m[1];
    }
  }
  return rows;
}

// What the README says data/config.ykd sets: "(shipped config: `X`)" gives
// X, a note without a value (the greeting's free text) gives nullopt, no
// note means the shipped value is the default.
std::optional<std::optional<std::string>> shippedNote(const std::string& meaning) {
  std::smatch m;
  if (std::regex_search(meaning, m, std::regex(R"(\(shipped config: `([^`]*)`\))"))) {
    return std::optional<std::string>(m[1]);
  }
  if (meaning.find("(shipped config") != std::string::npos) return std::optional<std::string>();
  return std::nullopt;
}

std::string sourceFile(std::string_view name) {
  return std::string(LODESTAR_SOURCE_DIR) + "/" + std::string(name);
}

// The README table and the shipped configuration list exactly the table's
// keys; the README gives each key's built-in default, and the shipped value
// wherever the shipped configuration sets another.
TEST(SettingsTable, ReadmeAndShippedConfigAgreeWithTheTable) {
  std::ifstream readme(sourceFile("README.md"));
  ASSERT_TRUE(readme.is_open());
  const auto documented = readmeTable(readme);
  std::ifstream shippedFile(sourceFile("data/config.ykd"));
  ASSERT_TRUE(shippedFile.is_open());
  const recordjar::Jar jar = recordjar::Read(shippedFile, "server.greeting");
  ASSERT_FALSE(jar.empty());
  std::map<std::string, std::string> shipped;  // upper-cased key: raw value
  for (const auto& [field, raw] : jar.front()) shipped[text::ToUpper(field)] = raw;

  std::set<std::string> keys, upper;
  for (const KeyInfo& k : Keys()) {
    SCOPED_TRACE(k.key);
    keys.insert(k.key);
    upper.insert(text::ToUpper(k.key));
    const auto doc = documented.find(k.key);
    const auto set = shipped.find(text::ToUpper(k.key));
    if (doc == documented.end()) {
      ADD_FAILURE() << "no README row for " << k.key;
    } else {
      EXPECT_TRUE(k.isDefault(doc->second.fallback))
          << "the README gives the default " << text::Quote(doc->second.fallback);
    }
    if (set == shipped.end()) {
      ADD_FAILURE() << "data/config.ykd does not set " << k.key;
    }
    if (doc == documented.end() || set == shipped.end()) continue;
    const auto note = shippedNote(doc->second.meaning);
    if (!note) {
      EXPECT_TRUE(k.isDefault(set->second))
          << "data/config.ykd sets " << text::Quote(set->second)
          << ", and the README does not say \"(shipped config: `...`)\"";
    } else if (*note) {
      EXPECT_EQ(text::TrimSpace(set->second), **note) << "the README's shipped value";
    }
  }
  for (const auto& [key, doc] : documented) {
    EXPECT_TRUE(keys.contains(key)) << "README row for a key not in the table: " << key;
  }
  for (const auto& [key, raw] : shipped) {
    EXPECT_TRUE(upper.contains(key)) << "data/config.ykd sets a key not in the table: " << key;
  }
}

}  // namespace
}  // namespace config
