#include <gtest/gtest.h>

#include <sstream>

#include "recordjar/recordjar.h"

namespace recordjar {
namespace {

std::string write(const Jar& jar, std::string_view freetext = "description") {
  std::ostringstream out;
  jar.Write(out, freetext);
  return out.str();
}

Jar reread(const Jar& jar) {
  std::istringstream in(write(jar));
  return Read(in, "description");
}

std::string repeat(std::string_view word, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out.append(i ? " " : "").append(word);
  return out;
}

TEST(WriteTest, LaysOutRecords) {
  const std::string nine = "abcdefghi";
  const struct {
    std::string_view name;
    Jar jar;
    std::string want;
  } cases[] = {
      {"names aligned, free text last",
       {{{"NAME", "a small green ball"},
         {"ALIAS", "BALL"},
         {"DESCRIPTION", "This is a small green ball."}}},
       "Alias: BALL\n Name: a small green ball\n\nThis is a small green ball.\n%%\n"},
      {"only free text has no blank line", {{{"DESCRIPTION", "Just text."}}}, "Just text.\n%%\n"},
      {"record without fields writes nothing", {{}, {{"A", "1"}}, {}}, "A: 1\n%%\n"},
      {"empty names are skipped", {{{"", "x"}, {"A", "1"}}}, "A: 1\n%%\n"},
      {"only an empty name writes nothing", {{{"", "x"}}}, ""},
      {"names normalised and sorted",
       {{{"zoneLinks", "z"}, {"ONACTION", "o"}, {"Ref", "r"}}},
       " Onaction: o\n      Ref: r\nZonelinks: z\n%%\n"},
      {"sorted by byte order of written names", {{{"b", "2"}, {"A", "1"}}}, "A: 1\nB: 2\n%%\n"},
      {"empty value", {{{"INVENTORY", ""}}}, "Inventory:\n%%\n"},
      {"free text name is excluded from alignment",
       {{{"A", "1"}, {"DESCRIPTION", "d"}}},
       "A: 1\n\nd\n%%\n"},
      {"long value continues under the text",
       {{{"NAME", repeat(nine, 20)}}},
       "Name: " + repeat(nine, 7) + "\n      " + repeat(nine, 7) + "\n      " + repeat(nine, 6) +
           "\n%%\n"},
      {"list entries line up on the colon",
       {{{"ONACTION", "a\n: b\n: c"}, {"REF", "R"}}},
       "Onaction: a\n        : b\n        : c\n     Ref: R\n%%\n"},
      {"carriage returns removed", {{{"A", "x\ry"}}}, "A: xy\n%%\n"},
      {"blank lines of a value dropped", {{{"A", "x\n\n \ny"}}}, "A: x\n   y\n%%\n"},
      {"free text folded to 78",
       {{{"DESCRIPTION", repeat(nine, 10)}}},
       repeat(nine, 7) + "\n" + repeat(nine, 3) + "\n%%\n"},
      {"free text keeps its empty lines",
       {{{"A", "1"}, {"DESCRIPTION", "p1\n\np2"}}},
       "A: 1\n\np1\n\np2\n%%\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write(c.jar), c.want);
  }
}

TEST(WriteTest, FreeTextNameIsAnyCase) {
  const Jar jar = {{{"SERVER.GREETING", "Hi"}, {"A", "1"}}};
  EXPECT_EQ(write(jar, "SERVER.greeting"), "A: 1\n\nHi\n%%\n");
}

TEST(WriteTest, WritesNamesLongerThanThePadding) {
  const std::string name(80, 'N');
  const std::string written = "N" + std::string(79, 'n');
  const Jar jar = {{{name, "some value here"}, {"A", "1"}}};
  EXPECT_EQ(write(jar), std::string(79, ' ') + "A: 1\n" + written + ": some value here\n%%\n");
  EXPECT_EQ(reread(jar), jar);
}

TEST(WriteTest, ReadBackGivesTheSameFields) {
  const struct {
    Jar jar, want;
  } cases[] = {
      {{{{"NAME", "a small green ball"}, {"ALIAS", "BALL"}, {"DESCRIPTION", "A ball."}},
        {{"REF", "L1"}, {"EXITS", "E\u2192L2 N\u2192L3"}, {"INVENTORY", ""}}},
       {}},
      {{{{"DESCRIPTION", "First paragraph.\n\nSecond one,\n  indented."}, {"REF", "L1"}}}, {}},
      {{{{"DESCRIPTION", "\nStarts with an empty line."}}}, {}},
      {{{{"ONACTION", "a\n: b c\n: d"}}}, {{{"ONACTION", "a : b c : d"}}}},
      {{{{"NAME", repeat("word", 40)}, {"LONGERNAME", repeat("x", 60)}}}, {}},
      {{{{"A", "x\n\ny"}, {"B", "2"}}}, {{{"A", "x y"}, {"B", "2"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(write(c.jar));
    EXPECT_EQ(reread(c.jar), c.want.empty() ? c.jar : c.want);
  }
}

// A sink that refuses every byte.
class refusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(WriteTest, FailingSinkIsIgnored) {
  refusingBuffer buffer;
  std::ostream out(&buffer);
  out.exceptions(std::ios::badbit | std::ios::failbit);
  const Jar jar = {{{"A", "1"}}, {{"B", "2"}}};
  EXPECT_NO_THROW(jar.Write(out, "description"));
}

}  // namespace
}  // namespace recordjar
