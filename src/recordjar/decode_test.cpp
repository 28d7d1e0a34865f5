#include "recordjar/decode.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <functional>

#include "logging/log.h"

namespace recordjar::decode {
namespace {

using namespace std::chrono_literals;
using Map = std::map<std::string, std::string>;
using List = std::vector<std::string>;

TEST(DecodeStringTest, TrimsWhiteSpace) {
  EXPECT_EQ(String("  a  b \t"), "a  b");
  EXPECT_EQ(String("\u00a0x\u3000\n"), "x");
  EXPECT_EQ(String(""), "");
}

TEST(DecodeKeywordTest, RemovesWhiteSpaceAndUpperCases) {
  const struct {
    std::string_view raw, want;
  } cases[] = {
      {" l 1 ", "L1"},
      {"north east", "NORTHEAST"},
      {"\ta\u00a0b\u2003c", "ABC"},
      {"caf\u00e9", "CAF\u00c9"},
      {"", ""},
      {" \t ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(Keyword(c.raw), c.want);
  }
}

TEST(DecodeKeywordListTest, SortsAndDropsRepeats) {
  EXPECT_EQ(KeywordList("b a B A"), (List{"A", "B"}));
  EXPECT_EQ(KeywordList("  l2\tL1\n l3  "), (List{"L1", "L2", "L3"}));
  EXPECT_EQ(KeywordList(" "), List{});
}

TEST(DecodePairListTest, SplitsAtTheFirstSeparator) {
  const struct {
    std::string_view raw;
    Map want;
  } cases[] = {
      {"N\u2192L2 E\u2192L3", {{"N", "L2"}, {"E", "L3"}}},
      {"N\u2192L1 N\u2192L2", {{"N", "L1"}}},
      {"\u2192L1", {}},
      {"N", {{"N", ""}}},
      {"SPAWN AFTER\u21921m30s", {{"SPAWN", ""}, {"AFTER", "1M30S"}}},
      {"ZONE_1:L1", {{"ZONE", "1:L1"}}},
      {"a-b \u00e4\u00e9\u2192x", {{"A", "B"}, {"\u00c4\u00c9", "X"}}},
      {"n\u2192", {{"N", ""}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(PairList(c.raw), c.want);
  }
}

TEST(DecodeStringListTest, SplitsAtColons) {
  EXPECT_EQ(StringList("one : two : : three"), (List{"one", "three", "two"}));
  EXPECT_EQ(StringList("b:a: b "), (List{"a", "b", "b"}));
  EXPECT_EQ(StringList(" : "), List{});
  EXPECT_EQ(StringList("Keeps  inner  space"), List{"Keeps  inner  space"});
}

TEST(DecodeKeyedStringListTest, KeysTexts) {
  const struct {
    std::string_view raw;
    Map want;
  } cases[] = {
      {"GET\u2192No.", {{"GET", "No."}}},
      {"GET", {{"GET", ""}}},
      {"DROP\u2192You cannot drop it. : GET\u2192You cannot get it.",
       {{"DROP", "You cannot drop it."}, {"GET", "You cannot get it."}}},
      {"\u2192x : A\u21921 : a\u21922", {{"A", "1"}}},
      {" get \u2192  Spaced  Text  ", {{"GET", "Spaced  Text"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(KeyedStringList(c.raw), c.want);
  }
}

TEST(DecodeBytesTest, TrimsAllButLineFeeds) {
  EXPECT_EQ(Bytes(" \n a \n "), "\n a \n");
  EXPECT_EQ(Bytes("\t x \t"), "x");
  EXPECT_EQ(Bytes("\u00a0\nx\u00a0"), "\nx");
  EXPECT_EQ(Bytes(" \t "), "");
}

TEST(DecodeDurationTest, AcceptsWellFormedInput) {
  const struct {
    std::string_view raw;
    std::chrono::seconds want;
  } cases[] = {
      {"90s", 90s},
      {"1M 30S", 90s},
      {"1 M 30 S", 90s},
      {"2h", 7200s},
      {"1.5s", 2s},
      {"1.4s", 1s},
      {"0", 0s},
      {"-0", 0s},
      {"-1.5s", -2s},
      {"-1.4s", -1s},
      {"+5m", 300s},
      {"300ms", 0s},
      {"500ms", 1s},
      {"1h30m", 5400s},
      {"1.5h", 5400s},
      {"2H45M", 9900s},
      {".5s", 1s},
      {"1.s", 1s},
      {"1500000us", 2s},
      {"2000000\u00b5s", 2s},
      {"3000000\u039cS", 3s},  // upper-cased by a keyword: capital mu lower-cases to mu
      {"1000000000ns", 1s},
      {"0s", 0s},
      {"1m1m", 120s},
      {"0.0000000001s", 0s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    logging::Capture cap;
    EXPECT_EQ(Duration(c.raw), c.want);
    EXPECT_TRUE(cap.Lines().empty());
  }
}

TEST(DecodeDurationTest, RejectsMalformedInput) {
  const struct {
    std::string_view raw, quoted;
  } cases[] = {
      {"90", R"("90")"},
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"1x", R"("1x")"},
      {"s", R"("s")"},
      {".s", R"(".s")"},
      {"1.5", R"("1.5")"},
      {"--1s", R"("--1s")"},
      {"1e3s", R"("1e3s")"},
      {"9999999999999999999h", R"("9999999999999999999h")"},
      {"3000000h", R"("3000000h")"},  // past 292 years
      {"\x01s", R"("\x01s")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    logging::Capture cap;
    EXPECT_EQ(Duration(c.raw), 0s);
    EXPECT_EQ(cap.Lines(), std::vector<std::string>{"Duration field has invalid value " +
                                                    std::string(c.quoted) + ", using default: 0s"});
  }
}

TEST(DecodeBooleanTest, AcceptsWellFormedInput) {
  const struct {
    std::string_view raw;
    bool want;
  } cases[] = {
      {"", true},     {"  ", true},   {"1", true},      {"t", true},      {"T", true},
      {"TRUE", true}, {"true", true}, {"True", true},   {" TRUE ", true}, {"0", false},
      {"f", false},   {"F", false},   {"FALSE", false}, {"false", false}, {"False", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    logging::Capture cap;
    EXPECT_EQ(Boolean(c.raw), c.want);
    EXPECT_TRUE(cap.Lines().empty());
  }
}

TEST(DecodeBooleanTest, RejectsMalformedInputAsFalse) {
  const struct {
    std::string_view raw, quoted;
  } cases[] = {
      {"yes", R"("yes")"}, {"  yes \t", R"("yes")"}, {"tRUE", R"("tRUE")"}, {"on", R"("on")"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    logging::Capture cap;
    EXPECT_FALSE(Boolean(c.raw));
    EXPECT_EQ(cap.Lines(),
              std::vector<std::string>{"Boolean field has invalid value " + std::string(c.quoted) +
                                       ", using default: false"});
  }
}

TEST(DecodeIntegerTest, AcceptsWellFormedInput) {
  const struct {
    std::string_view raw;
    std::int64_t want;
  } cases[] = {
      {"5", 5},
      {"-5", -5},
      {"+5", 5},
      {"007", 7},
      {"0", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    logging::Capture cap;
    EXPECT_EQ(Integer(c.raw), c.want);
    EXPECT_TRUE(cap.Lines().empty());
  }
}

TEST(DecodeIntegerTest, RejectsMalformedInput) {
  const struct {
    std::string_view raw;
    std::int64_t want;
    std::string_view logged;
  } cases[] = {
      {" 5", 0, R"(" 5", using default: 0)"},
      {"5 ", 0, R"("5 ", using default: 0)"},
      {"", 0, R"("", using default: 0)"},
      {"+", 0, R"("+", using default: 0)"},
      {"5x", 0, R"("5x", using default: 0)"},
      {"1_000", 0, R"("1_000", using default: 0)"},
      {"9223372036854775808", INT64_MAX,
       R"("9223372036854775808", using default: 9223372036854775807)"},
      {"-9223372036854775809", INT64_MIN,
       R"("-9223372036854775809", using default: -9223372036854775808)"},
      // The scan stops at the first digit past 64 bits, as a decimal parser does.
      {"99999999999999999999x", INT64_MAX,
       R"("99999999999999999999x", using default: 9223372036854775807)"},
      {"9223372036854775809x", 0, R"("9223372036854775809x", using default: 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    logging::Capture cap;
    EXPECT_EQ(Integer(c.raw), c.want);
    EXPECT_EQ(cap.Lines(),
              std::vector<std::string>{"Integer field has invalid value " + std::string(c.logged)});
  }
}

std::chrono::sys_seconds utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  using namespace std::chrono;
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DecodeDateTimeTest, AcceptsRFC1123) {
  const struct {
    std::string_view raw;
    Time want;
  } cases[] = {
      {"Mon, 02 Jan 2006 15:04:05 -0700", {utc(2006, 1, 2, 22, 4, 5), -7h, ""}},
      {"  Tue, 10 Nov 2009 23:00:00 +0530\n", {utc(2009, 11, 10, 17, 30, 0), 5h + 30min, ""}},
      {"mon,  02 JAN 2006 5:04:05   +0000", {utc(2006, 1, 2, 5, 4, 5), 0s, ""}},
      {"Fri, 02 Jan 2006 15:04:05.987 -0700", {utc(2006, 1, 2, 22, 4, 5), -7h, ""}},
      {"Mon, 29 Feb 2016 00:00:00 +0100", {utc(2016, 2, 28, 23, 0, 0), 1h, ""}},
      {"Mon, 02 Jan 2006 15:04:05 MST", {utc(2006, 1, 2, 22, 4, 5), -7h, "MST"}},
      {"Mon, 02 Jan 2006 15:04:05 UTC", {utc(2006, 1, 2, 15, 4, 5), 0s, "UTC"}},
      {"Mon, 02 Jan 2006 15:04:05 UT", {utc(2006, 1, 2, 15, 4, 5), 0s, "UT"}},
      {"Mon, 02 Jan 2006 15:04:05 EDT", {utc(2006, 1, 2, 19, 4, 5), -4h, "EDT"}},
      {"Mon, 02 Jan 2006 15:04:05 GMT+3", {utc(2006, 1, 2, 12, 4, 5), 3h, "GMT+3"}},
      {"Mon, 02 Jan 2006 15:04:05 -03", {utc(2006, 1, 2, 18, 4, 5), -3h, "-03"}},
      {"Mon, 02 Jan 2006 15:04:05 CEST", {utc(2006, 1, 2, 15, 4, 5), 0s, "CEST"}},
      {"Mon, 02 Jan 2006 15:04:05 ChST", {utc(2006, 1, 2, 15, 4, 5), 0s, "ChST"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    logging::Capture cap;
    const Time t = DateTime(c.raw);
    EXPECT_EQ(t.utc, c.want.utc);
    EXPECT_EQ(t.offset, c.want.offset);
    EXPECT_EQ(t.zone, c.want.zone);
    EXPECT_TRUE(cap.Lines().empty());
  }
}

TEST(DecodeDateTimeTest, RejectsMalformedInputAsNow) {
  const std::string_view cases[] = {
      "yesterday",
      "",
      "Mon, 31 Feb 2006 15:04:05 -0700",
      "Mon, 02 Jan 2006 24:00:00 -0700",
      "Mon, 02 Jan 2006 15:60:00 -0700",
      "Mon, 2 Jan 2006 15:04:05 -0700",
      "Mon, 02 Jan 06 15:04:05 -0700",
      "Mon 02 Jan 2006 15:04:05 -0700",
      "Mon, 02 Jan 2006 15:04:05 -0700 extra",
      "Mon, 02 Jan 2006 15:04:05 +2500",
      "Mon, 02 Jan 2006 15:04:05 Mst",
      "Mon, 02 Jan 2006 15:04:05 ABCDEF",
      "Mon, 02 Jan 2006 15:04:05 UTC+1",
      "Xyz, 02 Jan 2006 15:04:05 -0700",
  };
  const RE2 logged(R"(DateTime field has invalid value ".*", using default: )"
                   R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4} \S*)");
  for (const std::string_view raw : cases) {
    SCOPED_TRACE(raw);
    logging::Capture cap;
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const Time t = DateTime(raw);
    EXPECT_GE(t.utc, before);
    EXPECT_LE(t.utc, std::chrono::system_clock::now());
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_TRUE(RE2::FullMatch(cap.Lines()[0], logged)) << cap.Lines()[0];
    EXPECT_TRUE(cap.Contains("invalid value \"" + std::string(raw) + "\", using default: "));
  }
}

// A watch learns what an unreadable value should have been; values that read
// leave it empty, and an inner watch keeps what it notes from the outer one.
TEST(DecodeUnreadableTest, NotesWhatTheValueShouldHaveBeen) {
  const struct {
    std::string_view what;
    std::function<void()> decode;
    std::string_view expected;
  } cases[] = {
      {"integer", [] { Integer("lots"); }, "a whole number"},
      {"too big", [] { Integer("99999999999999999999"); }, "a whole number"},
      {"duration", [] { Duration("10 minutes"); }, "a duration such as 90s, 10m or 1h30m"},
      {"boolean", [] { Boolean("yes"); }, "true or false"},
      {"date", [] { DateTime("yesterday"); },
       "a date and time such as Mon, 02 Jan 2006 15:04:05 -0700"},
      {"read", [] { Integer("12"), Duration("10m"), Boolean("true"), String("x"); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Unreadable watch;
    c.decode();
    EXPECT_EQ(watch.Expected(), c.expected);
  }
  Unreadable outer;
  {
    Unreadable inner;
    Integer("x");
    EXPECT_EQ(inner.Expected(), "a whole number");
  }
  EXPECT_EQ(outer.Expected(), "");
  Boolean("x");
  EXPECT_EQ(outer.Expected(), "true or false");
}

}  // namespace
}  // namespace recordjar::decode
