#include "recordjar/encode.h"

#include <gtest/gtest.h>

#include <sstream>

#include "recordjar/recordjar.h"

namespace recordjar::encode {
namespace {

using namespace std::chrono_literals;

TEST(EncodeTest, TextsAndKeywords) {
  EXPECT_EQ(String("  a b\u00a0"), "a b");
  EXPECT_EQ(Keyword(" north east "), "NORTHEAST");
  EXPECT_EQ(Bytes(" \na\n\t"), "\na\n");
  EXPECT_EQ(KeywordList({"b", "a", "B", " c d ", "", " "}), "A B CD");
  EXPECT_EQ(KeywordList({}), "");
}

TEST(EncodeTest, PairList) {
  EXPECT_EQ(PairList({{"AFTER", "1m"}, {"JITTER", ""}}), "AFTER\u21921M JITTER");
  EXPECT_EQ(PairList({{"n", "l 1"}, {" ", "x"}, {"e", "  "}}), "E N\u2192L1");
  EXPECT_EQ(PairList({{"N", "L1"}, {"E", "L2"}}, ":"), "E:L2 N:L1");
  EXPECT_EQ(PairList({}), "");
}

TEST(EncodeTest, StringLists) {
  EXPECT_EQ(StringList({"b", "a"}), "a\n: b");
  EXPECT_EQ(StringList({" x ", ""}), "\n: x");
  EXPECT_EQ(StringList({}), "");
  EXPECT_EQ(KeyedStringList({{"get", " No. "}, {"drop", "Nope"}, {" ", "x"}, {"look", " "}}),
            "DROP\u2192Nope\n: GET\u2192No.\n: LOOK");
}

TEST(EncodeTest, Duration) {
  const struct {
    std::chrono::nanoseconds d;
    std::string_view want;
  } cases[] = {
      {0s, "0s"},      {10s, "10s"},    {60s, "1m"},      {90s, "1m30s"},
      {600s, "10m"},   {3600s, "1h"},   {3630s, "1h30s"}, {3601s, "1h1s"},
      {7500s, "2h5m"}, {36000s, "10h"}, {6000s, "1h40m"}, {-90s, "-1m30s"},
      {1500ms, "2s"},  {1499ms, "1s"},  {-1500ms, "-2s"}, {400ms, "0s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Duration(c.d), c.want);
  }
}

TEST(EncodeTest, DurationReadsBack) {
  for (const std::chrono::seconds d : {0s, 1s, 59s, 61s, 3600s, 3601s, 86400s + 61s, -7500s}) {
    SCOPED_TRACE(d.count());
    EXPECT_EQ(decode::Duration(Duration(d)), d);
  }
}

TEST(EncodeTest, DateTimeInItsOffset) {
  using namespace std::chrono;
  const sys_seconds at = sys_days{2006y / January / 2} + 22h + 4min + 5s;
  EXPECT_EQ(DateTime({at, -7h, ""}), "Mon, 02 Jan 2006 15:04:05 -0700");
  EXPECT_EQ(DateTime({at, 5h + 30min, "IST"}), "Tue, 03 Jan 2006 03:34:05 +0530");
  EXPECT_EQ(DateTime({at, 0s, "UTC"}), "Mon, 02 Jan 2006 22:04:05 +0000");
}

TEST(EncodeTest, DateTimeReadsBack) {
  using namespace std::chrono;
  const sys_seconds at = sys_days{2024y / February / 29} + 23h + 59min + 59s;
  for (const seconds offset : {seconds{0}, seconds{-9h - 30min}, seconds{14h}}) {
    const decode::Time t = decode::DateTime(DateTime({at, offset, ""}));
    EXPECT_EQ(t.utc, at);
    EXPECT_EQ(t.offset, offset);
  }
}

// Lists written through a record jar and read back keep their entries.
TEST(EncodeTest, ListsSurviveTheJar) {
  const std::vector<std::string> list = {
      "The lamp flickers.",
      "A long line of text that will certainly need folding when the "
      "writer puts it into the file at seventy-eight columns",
      "Someone sneezes.", "Z"};
  const std::map<std::string, std::string> vetoes = {{"GET", "You cannot get it."},
                                                     {"DROP", "It will not leave your hand."}};
  const std::map<std::string, std::string> exits = {{"N", "L2"}, {"SE", "L3"}, {"UP", "L4"}};
  const Jar jar = {{{"ONACTION", StringList(list)},
                    {"VETOES", KeyedStringList(vetoes)},
                    {"EXITS", PairList(exits)},
                    {"DESCRIPTION", "Text."}}};
  std::stringstream file;
  jar.Write(file, "description");
  const Jar back = Read(file, "description");
  ASSERT_EQ(back.size(), 1u);
  std::vector<std::string> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(decode::StringList(back[0].at("ONACTION")), sorted);
  EXPECT_EQ(decode::KeyedStringList(back[0].at("VETOES")), vetoes);
  EXPECT_EQ(decode::PairList(back[0].at("EXITS")), exits);
}

}  // namespace
}  // namespace recordjar::encode
