#include "comms/fix_del.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace comms {
namespace {

TEST(FixDELTest, AppliesBackspaces) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"ab\bc\n", "ac\n"},
      {"\bx\n", "x\n"},      // nothing before it: dropped
      {"ab\b\b\b\n", "\n"},  // more backspaces than characters
      {"a\x7f"
       "b\n",
       "a\x7f"
       "b\n"},                            // DEL is an ordinary byte
      {"x\xc3\xa9\b\n", "x\n"},           // é as one two-byte character
      {"x\xe2\x82\xac\b\n", "x\n"},       // € (three bytes)
      {"x\xf0\x9f\x98\x80\b\n", "x\n"},   // an emoji (four bytes)
      {"xe\xcc\x81\b\n", "x\n"},          // e and a combining acute: both go
      {"xa\xe2\x83\x9d\b\n", "x\n"},      // a and a combining enclosing circle (Me)
      {"ab\xcc\x81\xcc\x88\b\n", "a\n"},  // two marks and their letter
      {"x\x80\b\n", "x\x80\n"},           // stray continuation byte: nothing erased
      {"\x80\x80\x80\x80\x80\b\n", "\x80\x80\x80\x80\x80\n"},
      {"\xcc\x81\b\n", "\n"},  // a mark at the start of the line
      {"a\r\n", "a\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    std::string line(c.in);
    const auto n = fixDEL(line);
    EXPECT_EQ(std::string_view(line).substr(0, n), c.want);
    EXPECT_EQ(line.find_first_not_of('\0', n), std::string::npos) << "bytes left after the end";
  }
}

}  // namespace
}  // namespace comms
