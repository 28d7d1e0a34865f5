#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

#include "text/text.h"

namespace text {
namespace {

using namespace std::chrono_literals;

TEST(FormatDurationTest, PrintsAsGoDoes) {
  const struct {
    std::chrono::nanoseconds d;
    std::string_view want;
  } cases[] = {
      {0s, "0s"},
      {10s, "10s"},
      {90s, "1m30s"},
      {5min, "5m0s"},
      {1h, "1h0m0s"},
      {26h + 3s, "26h0m3s"},
      {1500ms, "1.5s"},
      {1h + 2min + 3s + 4ns, "1h2m3.000000004s"},
      {300ms, "300ms"},
      {1500us, "1.5ms"},
      {2us, "2\u00b5s"},
      {5ns, "5ns"},
      {-90s, "-1m30s"},
      {-1ns, "-1ns"},
      {std::chrono::nanoseconds::min(), "-2562047h47m16.854775808s"},
      {std::chrono::nanoseconds::max(), "2562047h47m16.854775807s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatDuration(c.d), c.want);
  }
}

}  // namespace
}  // namespace text
