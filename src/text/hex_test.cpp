#include <gtest/gtest.h>

#include <string>

#include "text/text.h"

namespace text {
namespace {

TEST(HexTest, EveryByteGoesThereAndBack) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const auto digits = Hex(all);
  EXPECT_EQ(digits.size(), 512u);
  EXPECT_EQ(digits.substr(0, 6), "000102");
  EXPECT_EQ(digits.substr(506), "fdfeff");
  EXPECT_EQ(FromHex(digits), all);
  EXPECT_EQ(FromHex("DEADbeef"), "\xde\xad\xbe\xef");
  EXPECT_EQ(Hex(""), "");
}

}  // namespace
}  // namespace text
