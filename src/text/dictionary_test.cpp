#include "text/dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace text {
namespace {

TEST(DictionaryTest, MatchesWordsCaseInsensitively) {
  Dictionary d{"NORTH", "élan"};
  d.Add("the");
  d.Add({"a", "An"});
  for (const char* word : {"north", "North", "NORTH", "ÉLAN", "THE", "a", "an"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(d.Contains(word));
  }
  for (const char* word : {"south", "nort", "", "them"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(d.Contains(word));
  }
}

TEST(DictionaryTest, ReadersAndWritersRunAtOnce) {
  Dictionary d{"seed"};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&d, t] {
      for (int i = 0; i < 200; ++i) {
        d.Add("w" + std::to_string(t * 1000 + i));
        EXPECT_TRUE(d.Contains("SEED"));
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_TRUE(d.Contains("w3199"));
  EXPECT_TRUE(d.Contains("W0"));
}

}  // namespace
}  // namespace text
