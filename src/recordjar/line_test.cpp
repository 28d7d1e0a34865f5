#include "recordjar/line.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <array>
#include <random>
#include <string>

namespace recordjar {
namespace {

TEST(SplitLineTest, SplitsNameFromData) {
  const struct {
    std::string_view line, name, data;
  } cases[] = {
      {"Name: value", "Name", "value"},
      {"  Name:value", "Name", "value"},
      {"Name :value", "", "Name :value"},
      {": value", "", ": value"},
      {"a:b:c", "a", "b:c"},
      {"Inventory:", "Inventory", ""},
      {"\t says: beware", "says", "beware"},
      {"  %%", "", "%%"},
      {"", "", ""},
      {"   ", "", ""},
      {"x\v: y", "x\v", "y"},  // vertical tab is not white space here
      {"\u00e9t\u00e9:\u00a0x", "\u00e9t\u00e9", "\u00a0x"},
      {"\xff\xfe: x", "\xff\xfe", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const LineParts parts = SplitLine(c.line);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.data, c.data);
  }
}

// The hand-written splitter must split every line as the pattern does.
TEST(SplitLineTest, AgreesWithThePatternOnGeneratedLines) {
  const re2::RE2& pattern = LinePattern();
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  ASSERT_EQ(pattern.pattern(), R"(^\s*(?:([^\s:]+):)?\s*(.*)$)");
  const std::array<std::string_view, 16> pieces = {
      " ", " ", "\t", "\f", "\r",     "\v",     ":",    ":",
      "a", "Z", "%",  "/",  "\u00e9", "\u00a0", "\xff", std::string_view("\0", 1)};
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<std::size_t> length(0, 24);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  for (int n = 0; n < 200'000; ++n) {
    std::string line;
    for (std::size_t i = length(rng); i > 0; --i) line.append(pieces[piece(rng)]);
    re2::StringPiece name, data;
    ASSERT_TRUE(re2::RE2::FullMatch(line, pattern, &name, &data)) << line;
    const LineParts parts = SplitLine(line);
    ASSERT_EQ(parts.name, std::string_view(name.data(), name.size())) << '"' << line << '"';
    ASSERT_EQ(parts.data, std::string_view(data.data(), data.size())) << '"' << line << '"';
  }
}

}  // namespace
}  // namespace recordjar
