#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>

#include "recordjar/recordjar.h"

namespace recordjar {
namespace {

Jar read(std::string_view in, std::string_view freetext = "description") {
  std::istringstream stream{std::string(in)};
  return Read(stream, freetext);
}

TEST(ReadTest, BuildsRecordsFromLines) {
  const struct {
    std::string_view name, in;
    Jar want;
  } cases[] = {
      {"empty stream", "", {}},
      {"comments and one blank line", "// a\n// b\n\n", {}},
      {"only separators", "%%\n%%\n  %%\n", {}},
      {"last record needs no separator", "Name: a\nAlias: b", {{{"NAME", "a"}, {"ALIAS", "b"}}}},
      {"separators in a row", "A: 1\n%%\n%%\nB: 2\n%%\n", {{{"A", "1"}}, {{"B", "2"}}}},
      {"indented separator", "A: 1\n  %%\nB: 2\n", {{{"A", "1"}}, {{"B", "2"}}}},
      {"empty value then continuation", "Inventory:\n  A B\n", {{{"INVENTORY", " A B"}}}},
      {"empty value", "Inventory:\n", {{{"INVENTORY", ""}}}},
      {"repeated field", "Alias: a\nAlias: b\n", {{{"ALIAS", "a b"}}}},
      {"continuation joins with a space", "Name: a\n   b\tc\n", {{{"NAME", "a b\tc"}}}},
      {"continuation starting with a name",
       "Name: x\n  says: beware\n",
       {{{"NAME", "x"}, {"SAYS", "beware"}}}},
      {"name and data split once", "a:b:c\n", {{{"A", "b:c"}}}},
      {"names upper-cased",
       "onAction: x\ncaf\u00e9: y\n",
       {{{"ONACTION", "x"}, {"CAF\u00c9", "y"}}}},
      {"CR LF and trailing blanks",
       "Name: a b \t\r\nAlias: c\r\n",
       {{{"NAME", "a b"}, {"ALIAS", "c"}}}},
      {"trailing Unicode white space", "Name: a\u00a0\u3000\n", {{{"NAME", "a"}}}},
      {"blank line between fields", "A: 1\n\nB: 2\n", {{{"A", "1"}, {"B", "2"}}}},
      {"free text paragraphs",
       "Name: x\n\nP1 line1\nline2\n\nP2\n indented\n",
       {{{"NAME", "x"}, {"DESCRIPTION", "P1 line1 line2\n\nP2\n indented"}}}},
      {"comment among fields, text in free text",
       "Name: x\n// gone\n\n// kept\n",
       {{{"NAME", "x"}, {"DESCRIPTION", "// kept"}}}},
      {"comment before the first field", "// header\nName: x\n", {{{"NAME", "x"}}}},
      {"blank line opens record", "%%\n\nText here\n", {{{"DESCRIPTION", "\nText here"}}}},
      {"text before any field", "Some text\nmore\n", {{{"DESCRIPTION", "Some text more"}}}},
      {"blank before colon is no name", "Name :value\n", {{{"DESCRIPTION", "Name :value"}}}},
      {"free-text name stays in the text",
       "Ref: R\n\nDescription: A small room.\n",
       {{{"REF", "R"}, {"DESCRIPTION", "Description: A small room."}}}},
      {"named line leaves the free text",
       "Name: x\n\nSome text\nNote: locked.\nmore\n",
       {{{"NAME", "x"}, {"DESCRIPTION", "Some text"}, {"NOTE", "locked. more"}}}},
      {"trailing blank line in free text",
       "A: 1\n\ntext\n\n%%\n",
       {{{"A", "1"}, {"DESCRIPTION", "text\n"}}}},
      {"two blank lines open the free text",
       "A: 1\n\n\ntext\n",
       {{{"A", "1"}, {"DESCRIPTION", "\n\ntext"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.in), c.want);
  }
}

TEST(ReadTest, FreeTextNameIsAnyCase) {
  const Jar want = {{{"SERVER.GREETING", "Hello"}, {"A", "1"}}};
  EXPECT_EQ(read("A: 1\n\nHello\n", "Server.Greeting"), want);
}

TEST(ReadTest, NotesTheLineOfEachRecordsFirstField) {
  const struct {
    std::string_view name, in;
    std::vector<int> want;
  } cases[] = {
      {"records after comments and empty records",
       "// c\nA: 1\n%%\n%%\n// c\n\nB: 2\n%%\n\n%%\nC: 3",
       {2, 7, 11}},
      {"a blank line in free text before any field", "%%\n\n\ntext\nA: 1\n", {3}},
      {"free text after fields does not count", "A: 1\n\ntext\n%%\n  B: 2\r\n", {1, 5}},
      {"last line without line feed", "// c\n\nA: 1", {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream stream{std::string(c.in)};
    std::vector<int> lines;
    const Jar jar = Read(stream, "description", lines);
    EXPECT_EQ(lines, c.want);
    std::istringstream again{std::string(c.in)};
    EXPECT_EQ(jar, Read(again, "description"));
  }
}

TEST(ReadTest, NotesTheLineWhereEachFieldBegins) {
  // The free text begins at its first line; a name part after it opens a
  // field of its own (the cut sentence of a help text) on its line.
  std::istringstream stream{
      std::string("// c\nTopic: objects\nAliases: GET\n         DROP\n\nJUNK throws it\naway: what "
                  "belongs\n%%\nA: 1\nA: 2\n")};
  std::vector<FieldLines> lines;
  const Jar jar = Read(stream, "text", lines);
  ASSERT_EQ(jar.size(), 2u);
  const std::vector<FieldLines> want = {
      {{"TOPIC", 2}, {"ALIASES", 3}, {"TEXT", 6}, {"AWAY", 7}},
      {{"A", 9}},
  };
  EXPECT_EQ(lines, want);
}

TEST(ReadTest, HugeLinesReadAndWriteBack) {
  std::string words;
  while (words.size() < (10u << 20)) words.append("wordy ");
  words.pop_back();
  for (const std::string& value : {std::string(10u << 20, 'x'), words}) {
    const Jar jar = read("Name: " + value + "\nAlias: a");
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].at("NAME"), value);
    EXPECT_EQ(jar[0].at("ALIAS"), "a");
    std::ostringstream out;
    jar.Write(out, "description");
    EXPECT_EQ(read(out.str()), jar);
  }
}

TEST(ReadTest, BinaryInputGivesWellFormedNames) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string in(1 << 20, '\0');
  for (char& c : in) c = static_cast<char>(byte(rng));
  for (const Record& record : read(in)) {
    EXPECT_FALSE(record.empty());
    for (const auto& [name, value] : record) {
      EXPECT_FALSE(name.empty());
      EXPECT_EQ(name.find_first_of(": \t\n\f\r"), std::string::npos) << name;
    }
  }
}

// Hands out its text, then fails as a broken device would.
class failingBuffer : public std::streambuf {
 public:
  explicit failingBuffer(std::string text) : text(std::move(text)) {}

 protected:
  int_type underflow() override {
    if (given) throw std::runtime_error("device gone");
    given = true;
    setg(text.data(), text.data(), text.data() + text.size());
    return traits_type::to_int_type(text[0]);
  }

 private:
  std::string text;
  bool given = false;
};

TEST(ReadTest, ReadErrorEndsInputAndKeepsTheLineInHand) {
  failingBuffer buffer("A: 1\nB: 2");
  std::istream in(&buffer);
  const Jar want = {{{"A", "1"}, {"B", "2"}}};
  EXPECT_EQ(Read(in, "description"), want);
}

}  // namespace
}  // namespace recordjar
