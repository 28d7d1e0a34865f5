// Encoders from typed values to raw record values; each mirrors its decoder.
// Stateless and safe from any thread.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "recordjar/decode.h"

namespace recordjar::encode {

// The delimiter every caller in this system writes between a pair's name and value.
inline constexpr std::string_view arrow = "\u2192";

std::string String(std::string_view s);
std::string Keyword(std::string_view s);
std::string KeywordList(const std::vector<std::string>& words);
std::string PairList(const std::map<std::string, std::string>& pairs,
                     std::string_view delimiter = arrow);
std::string StringList(const std::vector<std::string>& list);
std::string KeyedStringList(const std::map<std::string, std::string>& list,
                            std::string_view delimiter = arrow);
std::string Bytes(std::string_view b);
std::string Duration(std::chrono::nanoseconds d);
std::string DateTime(const decode::Time& t);

}  // namespace recordjar::encode
