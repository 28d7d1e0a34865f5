#include "check/check.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "attr/thing.h"
#include "config/testing.h"
#include "zones/fixtures.h"
#include "zones/zones.h"

namespace check {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Two rooms joined both ways, the first a start, with a ball to pick up: the
// zones below change one thing each.
constexpr std::string_view roomA = R"(%%
  Ref: A
 Name: Room A
Start:
Exits: E→B
Inventory: BALL

Room A.
)";
constexpr std::string_view roomB = R"(%%
  Ref: B
 Name: Room B
Exits: W→A

Room B.
)";
constexpr std::string_view ball = R"(%%
  Ref: BALL
 Name: a ball
Alias: BALL

A ball.
)";

std::string zone(std::string_view ref, std::initializer_list<std::string_view> records) {
  std::string z = "Zone: Test\n Ref: " + std::string(ref) + "\n";
  for (const auto r : records) z += r;
  return z;
}

class CheckTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { attr::RegisterMarshalers(); }
  void SetUp() override { dir.Write("config.ykd", ""); }
  void TearDown() override {
    zones::Reset();
    config::testing::ResetSettings();
  }

  void Write(std::string_view file, std::string_view content) {
    dir.Write("zones/" + std::string(file), content);
  }

  // Checks the data directory; the report's lines as the program prints them.
  std::vector<std::string> Check() {
    report = check::Run(dir.path.string());
    std::vector<std::string> lines;
    for (const auto& f : report.findings) lines.push_back(Format(f));
    return lines;
  }

  config::testing::TempDir dir;
  Report report;
};

TEST_F(CheckTest, CleanWorldHasNoFindings) {
  Write("a.ykd", zone("ONE", {roomA, R"(%%
      Ref: B
     Name: Room B
    Exits: W→A
Zonelinks: E→TWO:C

Room B.
)",
                              ball, R"(%%
  Ref: DOOR
 Name: a door
Alias: DOOR
Narrative:
 Door: EXIT→E OPEN→FALSE RESET→1M JITTER→30S
)"}));
  Write("b.ykd", zone("TWO", {R"(%%
     Ref: C
    Name: Room C
   Start:
   Exits: N→D
Zonelinks: W→ONE:B

Room C.
%%
  Ref: D
 Name: Room D
Exits: S→C

Room D.
)"}));
  EXPECT_THAT(Check(), IsEmpty());
  EXPECT_EQ(report.Status(), 0);
  EXPECT_EQ(report.zones, 2);
}

TEST_F(CheckTest, LoaderComplaintsNameFileRecordAndLine) {
  Write("a.ykd", zone("ONE", {R"(%%
// Room A: line 5 is its first field.
      Ref: A
     Name: Room A
    Start:
    Exits: E→B N→NOWHERE
Zonelinks: S→ELSEWHERE:X
Inventory: BALL LAMP
    Smell: fishy

Room A.
)",
                              roomB, ball, R"(%%
Name: no reference
)"}));
  EXPECT_THAT(
      Check(),
      ElementsAre(
          "a.ykd:5: record 2 (A): error: [Record: 0] Unknown attribute: SMELL",
          "a.ykd:5: record 2 (A): error: Location A: cannot link north exit to missing ref NOWHERE",
          "a.ykd:5: record 2 (A): error: Invalid Inventory reference: ref not found LAMP",
          "a.ykd:5: record 2 (A): error: Cannot zonelink ONE A (S), destination not found: "
          "ELSEWHERE:X ",
          "a.ykd:27: record 5: error: [Record 3]: Not added to zone, no reference found"));
  EXPECT_EQ(report.Status(), 1);
}

TEST_F(CheckTest, DescriptionWithoutBlankLineIsFound) {
  Write("a.ykd", zone("ONE", {R"(%%
  Ref: A
 Name: Room A
Start:
Exits: E→B
Room A is
small.
)",
                              roomB}));
  EXPECT_THAT(
      Check(),
      ElementsAre("a.ykd:4: record 2 (A): error: Location A: invalid direction ignored A",
                  "a.ykd:4: record 2 (A): error: Location A: invalid direction ignored IS",
                  "a.ykd:4: record 2 (A): error: Location A: invalid direction ignored ROOM",
                  "a.ykd:4: record 2 (A): error: Location A: invalid direction ignored SMALL",
                  "a.ykd:4: record 2 (A): error: line 8 has no field name and is not "
                  "indented, so it is read as more of Exits: a description needs a "
                  "blank line before it, a value continued on the next line needs "
                  "indenting"));
  zones::Reset();

  // The rock's description vanishes into its Narrative field without a word
  // from the loader.
  Write("a.ykd", zone("ONE", {roomA, roomB, ball, R"(%%
     Ref: ROCK
    Name: a rock
 Aliases: ROCK
  Vetoes: GET→Too heavy.
        : JUNK→No.
Narrative:
A grey rock.
)"}));
  EXPECT_THAT(Check(), ElementsAre("a.ykd:24: record 5 (ROCK): error: line 30 has no field name "
                                   "and is not indented, so it is read as more of Narrative: a "
                                   "description needs a blank line before it, a value continued "
                                   "on the next line needs indenting"));
}

// A line with a name part always leaves the free text: one whose name
// nothing reads was meant as text.
TEST_F(CheckTest, FreeTextReadAsAFieldIsFound) {
  Write("a.ykd", zone("ONE", {roomA, roomB, R"(%%
  Ref: BALL
 Name: a ball
Alias: BALL

A ball, scuffed and grey, that someone threw
away: nobody wants it now.
Reset: AFTER→1M
)"}));
  EXPECT_THAT(
      Check(),
      ElementsAre("a.ykd:18: record 4 (BALL): error: [Record: 2] Unknown attribute: AWAY",
                  "a.ykd:18: record 4 (BALL): warning: line 23 of the description is read as a "
                  "field AWAY, which nothing reads: the description stops before it (a line "
                  "of text must not begin with a word and a colon)"));
}

TEST_F(CheckTest, HelpTextsAreCheckedAsHelpLoadsThem) {
  Write("a.ykd", zone("ONE", {roomA, roomB, ball}));
  dir.Write(
      "help.ykd",
      "Topic: commands\nAliases: HELP\n\nThe commands.\n%%\nTopic: objects\nAliases: GET\nSee: "
      "DROP\n\nJUNK <thing> throws it\naway: what belongs to the world goes back.\n");
  EXPECT_THAT(
      Check(),
      ElementsAre("help.ykd:8: record 2 (objects): warning: the topic objects has a field SEE, "
                  "which help does not use (it reads Topic, Aliases and the text after the "
                  "blank line)",
                  "help.ykd:11: record 2 (objects): warning: the text of the topic objects "
                  "stops here: the line is read as a field AWAY, which help does not use (a "
                  "line of text must not begin with a word and a colon)"));
  EXPECT_EQ(report.Status(), 2);
}

TEST_F(CheckTest, DurationsThatCannotBeMeantAreNamed) {
  const struct {
    std::string_view fields;
    std::vector<std::string> want;  // the texts of the findings about the template
  } cases[] = {
      {"Action: AFTER→5X\nOnAction: SNEEZE",
       {"error: Action AFTER has the value \"5X\", which is no duration: it counts as 0s (write "
        "30S, 2M or 1M30S)"}},
      {"Reset: AFTER→-1M JITTER→30S",
       {"error: Reset AFTER is negative (-1M): the event runs after one second"}},
      {"Reset: AFTER→1M JITTER→-2M",
       {"error: Reset JITTER is negative (-2M): the event runs "
        "after one second"}},
      {"Cleanup: AFTER→0S",
       {"warning: Cleanup has no time but zero: it is cleared away a second "
        "after it is dropped"}},
      {"Cleanup: JITTER→0.4S",
       {"warning: Cleanup has no time but zero: it is cleared away a "
        "second after it is dropped"}},
      {"Action: AFTER→0S JITTER→1M\nOnAction: SNEEZE", {}},
      {"Reset: SPAWN", {}},
      {"Narrative:\nDoor: EXIT→E RESET→0S", {}},
      {"Narrative:\nDoor: EXIT→E RESET→SOON",
       {"error: Door RESET has the value \"SOON\", which "
        "is no duration: it counts as 0s (write 30S, 2M "
        "or 1M30S)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    Write("a.ykd", zone("ONE", {roomA, roomB,
                                "%%\nRef: BALL\nAlias: BALL\n" + std::string(c.fields) + "\n"}));
    std::vector<std::string> got;
    for (const auto& line : Check()) {
      // The codec's own complaint comes along; it does not name the field.
      if (line.find("Duration field has invalid value") != std::string::npos) continue;
      EXPECT_THAT(line, testing::StartsWith("a.ykd:18: record 4 (BALL): ")) << line;
      got.push_back(line.substr(line.find("): ") + 3));
    }
    EXPECT_EQ(got, c.want);
    zones::Reset();
  }
}

TEST_F(CheckTest, ExitsWithoutWayBackAndUnreachableLocations) {
  Write("a.ykd", zone("ONE", {roomA, R"(%%
  Ref: B
 Name: Room B
Exits: W→A N→C
%%
  Ref: C
 Name: Room C
Exits:
%%
  Ref: D
 Name: Room D
Exits: E→A
)"}));
  Write("b.ykd", zone("TWO", {R"(%%
      Ref: E
     Name: Room E
    Exits: U→E
Zonelinks: W→ONE:A
)"}));
  EXPECT_THAT(
      Check(),
      ElementsAre("a.ykd:4: record 2 (A): error: Invalid Inventory reference: ref not found "
                  "BALL",
                  "a.ykd:12: record 3 (B): warning: the north exit leads to C, which has "
                  "no exit back",
                  "a.ykd:20: record 5 (D): warning: the east exit leads to A, which has no "
                  "exit back",
                  "a.ykd:20: record 5 (D): error: no start location leads here: players "
                  "can never reach it",
                  "b.ykd:4: record 2 (E): warning: the west exit leads to ONE:A, which has "
                  "no exit back",
                  "b.ykd:4: record 2 (E): error: no start location leads here: players can "
                  "never reach it"))
      << "C has no exits at all, but B leads there; E's exit to itself is its own way back";
}

TEST_F(CheckTest, WorldWithoutStartOrLocations) {
  Write("a.ykd", zone("ONE", {"%%\nRef: A\nExits: N→A\n"}));
  EXPECT_THAT(Check(), ElementsAre("error: no location has Start: players have nowhere to enter "
                                   "the world"))
      << "with no start, no location is reported unreachable";
  zones::Reset();

  Write("a.ykd", zone("ONE", {ball}));
  EXPECT_THAT(Check(), ElementsAre("error: no zone file gives a location: the world is the void"));
}

TEST_F(CheckTest, CarryablesThatSceneryHides) {
  dir.Write("config.ykd", "Naming.NameWords: true\n");
  Write("a.ykd", zone("ONE", {R"(%%
      Ref: A
     Name: Room A
    Start:
    Exits: E→B
Inventory: NOTE PINNED CHEST PEBBLE
%%
      Ref: B
     Name: Room B
    Exits: W→A
Inventory: ROSE
%%
     Ref: NOTE
    Name: a folded note
   Alias: NOTE
%%
      Ref: PINNED
     Name: a pinned note
 Aliases: NOTE PAPER
Narrative:
%%
      Ref: CHEST
     Name: a chest
   Alias: CHEST
Narrative:
Inventory: COMPASS LAMP JACKDAW
%%
     Ref: COMPASS
    Name: a pocket compass
   Alias: COMPASS
%%
     Ref: LAMP
    Name: an oil lamp
 Aliases: LAMP OIL
%%
     Ref: JACKDAW
    Name: a jackdaw
 Aliases: COMPASS JACKDAW
  Vetoes: GET→It hops away.
%%
     Ref: ROSE
    Name: the compass rose
 Aliases: ROSE COMPASS LAMP
Narrative:
%%
     Ref: PEBBLE
    Name: a pebble
)"}));
  EXPECT_THAT(Check(),
              ElementsAre("a.ykd:4: record 2 (A): error: a pebble answers to no word: it can "
                          "never be picked up",
                          "a.ykd:4: record 2 (A): error: a folded note can never be picked up "
                          "where it lies here: every word it answers to (NOTE) finds a pinned note "
                          "first",
                          "a.ykd:10: record 3 (B): warning: a pocket compass can never be picked "
                          "up here if dropped: every word it answers to (COMPASS) finds the "
                          "compass rose first"))
      << "the lamp also answers to OIL; the jackdaw cannot be picked up anyway";
}

// Every Thing a player can see answers to the name it is shown with, typed
// as a command reads it: up to the first stop or joining word.
TEST_F(CheckTest, ShownNamesItsThingDoesNotAnswerTo) {
  Write("a.ykd", zone("ONE", {R"(%%
      Ref: A
     Name: Room A
    Start:
    Exits: E→B
Inventory: GULL DOOR CHEST BARREL
)",
                              roomB, R"(%%
  Ref: GULL
 Name: a herring gull
Alias: GULL
%%
      Ref: DOOR
     Name: the chandlery door
    Alias: DOOR
Narrative:
%%
      Ref: CHEST
     Name: a sea chest
    Alias: BOX
Narrative:
Inventory: GULL
%%
      Ref: BARREL
     Name: a barrel of salt herring
    Alias: BARREL
Narrative:
)"}));
  const std::vector<std::string> off = {
      "a.ykd:4: record 2 (A): warning: a herring gull does not answer to the name it is shown with "
      "(HERRING GULL): HERRING is neither an alias nor an adjective of it (or set "
      "Naming.NameWords)",
      "a.ykd:4: record 2 (A): warning: the chandlery door does not answer to the name it is shown "
      "with "
      "(CHANDLERY DOOR): CHANDLERY is neither an alias nor an adjective of it (or set "
      "Naming.NameWords)",
      "a.ykd:4: record 2 (A): warning: a sea chest does not answer to the name it is shown with "
      "(SEA "
      "CHEST): SEA CHEST are neither an alias nor an adjective of it (or set Naming.NameWords)",
  };
  EXPECT_THAT(Check(), testing::UnorderedElementsAreArray(off))
      << "the gull in the chest is told once";
  EXPECT_EQ(report.Status(), 2)
      << "a world that names by aliases alone is no error without the rule";
  zones::Reset();
  dir.Write("config.ykd", "Naming.NameWords: true\n");
  EXPECT_THAT(
      Check(),
      ElementsAre("a.ykd:4: record 2 (A): error: a sea chest does not answer to the name it "
                  "is shown with (SEA CHEST): none of its words is an alias of it"));
  EXPECT_EQ(report.Status(), 1);
}

TEST_F(CheckTest, DoorsMustBeNarratives) {
  Write("a.ykd", zone("ONE", {R"(%%
      Ref: A
     Name: Room A
    Start:
    Exits: E→B
Inventory: DOOR
)",
                              roomB, R"(%%
 Ref: DOOR
Name: a door
Alias: DOOR
Door: EXIT→E
)"}));
  EXPECT_THAT(Check(), ElementsAre("a.ykd:16: record 4 (DOOR): error: a door must be a Narrative: "
                                   "this one blocks nothing and can be picked up and carried off"));
}

// Room A holds a bell (scenery, or an item a player may carry off) whose
// answers each case breaks in one way; a hatch may stand between A and B.
TEST_F(CheckTest, BrokenAnswersAreErrorsOnTheirRecord) {
  const struct {
    std::string_view fields;
    std::vector<std::string> want;  // the texts of the findings about the bell
  } cases[] = {
      {"Narrative:\nVerbs: RING→You ring it. | rings it. | SHATTER",
       {"error: Verbs: RING: unknown condition or effect \"SHATTER\""}},
      {"Narrative:\nVerbs: RING→You ring it. | GIVE COIN",
       {"error: Invalid GIVE reference: ref not found COIN"}},
      {"Narrative:\nVerbs: PULL→You pull it. | OPEN TRAPDOOR",
       {"error: Verbs PULL: OPEN TRAPDOOR: no door in A answers to it"}},
      {"Verbs: PULL→You pull it. | UNLOCK TRAPDOOR",
       {"error: Verbs PULL: UNLOCK TRAPDOOR: no door anywhere answers to it"}},
      {"Narrative:\nVerbs: CLIMB→You climb. | GO N",
       {"error: Verbs CLIMB: GO N: A has no exit that way"}},
      {"Narrative:\nVerbs: RING→You ring it. | BECOME RUNG",
       {"error: Verbs RING: BECOME RUNG: States describes no such state (it would be the first "
        "state again)"}},
      {"Narrative:\nVerbs: RING→You ring it. | UNLESS RUNG",
       {"error: Verbs RING: UNLESS RUNG: States describes no such state"}},
      {"Narrative:\nVerbs: RING→You ring it.\nStates: RUNG→It hums.",
       {"error: States RUNG: no verb or reaction of it says BECOME RUNG"}},
      {"Narrative:\nVerbs: LOOK→You look at the bell.",
       {"error: Verbs LOOK: LOOK is a command: the command answers it, never the verb"}},
      {"Narrative:\nDoor: EXIT→E OPEN→FALSE KEY→BELLKEY LOCKED→TRUE",
       {"error: Door KEY BELLKEY: no thing answers to BELLKEY: it can never be locked or "
        "unlocked"}},
      // Right, each of them.
      {"Narrative:\nVerbs: RING→You ring it. | hums. | UNLESS RUNG | BECOME RUNG | OPEN HATCH | "
       "GO E\nStates: RUNG→It hums.\nHears: BELL→$ACT hums. | CLOSE HATCH",
       {}},
      {"Verbs: SHAKE→You shake it. | GIVE BALL | GONE", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    Write(
        "a.ykd",
        zone("ONE", {"%%\nRef: A\nName: Room A\nStart:\nExits: E→B\nInventory: BELL HATCH\n\nRoom "
                     "A.\n",
                     roomB, ball,
                     "%%\nRef: HATCH\nName: a hatch\nAlias: HATCH\nNarrative:\nDoor: EXIT→E\n",
                     "%%\nRef: BELL\nName: a bell\nAlias: BELL\n" + std::string(c.fields) + "\n"}));
    std::vector<std::string> got;
    for (const auto& line : Check()) {
      EXPECT_THAT(line, testing::StartsWith("a.ykd:30: record 6 (BELL): ")) << line;
      got.push_back(line.substr(line.find("): ") + 3));
    }
    EXPECT_EQ(got, c.want);
    zones::Reset();
  }
}

TEST_F(CheckTest, ZoneReferenceClaimedTwice) {
  Write("a.ykd", zone("ONE", {roomA, roomB, ball}));
  Write("b.ykd", zone("ONE", {roomA, roomB, ball}));
  EXPECT_THAT(Check(),
              ElementsAre("b.ykd:1: record 1 (ONE): error: the zone reference ONE is also that "
                          "of a.ykd: the zone loaded last replaces the other"));
}

// The checker loads as the server does: a diamond of shared templates is
// weighed, not copied, and its placement is an error.
TEST_F(CheckTest, TemplatesPastTheBoundAreErrorsAndEveryTemplateIsWeighed) {
  const struct {
    int levels;
    std::string_view size;
  } cases[] = {{20, "2097151"}, {26, "134217727"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    Write("diamond.ykd", zones::fixtures::Diamond(c.levels));
    EXPECT_THAT(Check(), ElementsAre(fmt::format(
                             "diamond.ykd:4: record 2 (HALL): error: Too many things: a copy of A0 "
                             "makes {}, Inventory.MaxCopyThings is 100000: not put into HALL "
                             "(diamond.ykd, record 2, line 4)",
                             c.size)));
    EXPECT_EQ(report.Status(), 1);
    ASSERT_EQ(report.templates.size(), 3u + 2 * c.levels);
    const auto& box = report.templates[0];
    EXPECT_EQ(Format(box), "diamond.ykd:15: record 4 (BOX): note: one copy makes 1 thing");
    EXPECT_FALSE(Large(box));
    const auto& a0 = report.templates[1];
    EXPECT_EQ(Format(a0),
              fmt::format("diamond.ykd:19: record 5 (A0): note: one copy makes {} things", c.size));
    EXPECT_TRUE(Large(a0));
    zones::Reset();
  }
}

TEST_F(CheckTest, ConfigurationComplaintsNameItsRecord) {
  dir.Write("config.ykd", "// settings\nServer.Colour: red\nServer.IdleTimeout: soon\n");
  Write("a.ykd", zone("ONE", {roomA, roomB, ball}));
  EXPECT_THAT(Check(),
              ElementsAre("config.ykd:2: record 1: error: Unknown setting SERVER.COLOUR: red",
                          "config.ykd:2: record 1: error: Duration field has invalid value "
                          "\"soon\", using default: 0s",
                          "config.ykd:2: record 1: error: Setting SERVER.IDLETIMEOUT: cannot read "
                          "\"soon\": expected a duration such as 90s, 10m or 1h30m",
                          "config.ykd:2: record 1: error: Setting SERVER.IDLETIMEOUT: cannot use "
                          "\"soon\": expected a duration of 1s or more"));
  zones::Reset();

  std::filesystem::remove(dir.path / "config.ykd");
  const auto lines = Check();
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines[0], testing::StartsWith("error: Configuration file error: "));
}

}  // namespace
}  // namespace check
