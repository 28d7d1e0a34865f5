#include "recordjar/encode.h"

#include <algorithm>

#include "recordjar/datetime.h"
#include "recordjar/duration.h"
#include "text/text.h"
#include "text/unicode.h"

namespace recordjar::encode {
namespace {

// Joins string-list entries so that the writer puts one per line, colons aligned.
constexpr std::string_view listJoiner = "\n: ";

std::string join(std::vector<std::string> entries, std::string_view separator) {
  std::sort(entries.begin(), entries.end());
  std::string out;
  for (const std::string& entry : entries) {
    if (&entry != &entries.front()) out.append(separator);
    out.append(entry);
  }
  return out;
}

// "name" + `delimiter` + `value`, or the name alone when `value` is empty.
std::string pair(std::string name, std::string_view delimiter, std::string_view value) {
  if (!value.empty()) name.append(delimiter).append(value);
  return name;
}

void replaceFirst(std::string& s, std::string_view from, std::string_view to) {
  const auto at = s.find(from);
  if (at == std::string::npos) return;
  std::string out(s, 0, at);
  out.append(to).append(s, at + from.size());
  s = std::move(out);
}

}  // namespace

std::string String(std::string_view s) { return decode::String(s); }

std::string Keyword(std::string_view s) { return decode::Keyword(s); }

std::string KeywordList(const std::vector<std::string>& words) {
  std::vector<std::string> keywords;
  for (const std::string& word : words) {
    if (std::string keyword = Keyword(word); !keyword.empty())
      keywords.push_back(std::move(keyword));
  }
  std::sort(keywords.begin(), keywords.end());
  keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
  return join(std::move(keywords), " ");
}

std::string PairList(const std::map<std::string, std::string>& pairs, std::string_view delimiter) {
  std::vector<std::string> entries;
  for (const auto& [name, value] : pairs) {
    if (std::string key = Keyword(name); !key.empty()) {
      entries.push_back(pair(std::move(key), delimiter, Keyword(value)));
    }
  }
  return join(std::move(entries), " ");
}

std::string StringList(const std::vector<std::string>& list) {
  std::vector<std::string> entries;
  for (const std::string& entry : list) entries.emplace_back(text::TrimSpace(entry));
  return join(std::move(entries), listJoiner);
}

std::string KeyedStringList(const std::map<std::string, std::string>& list,
                            std::string_view delimiter) {
  std::vector<std::string> entries;
  for (const auto& [name, value] : list) {
    if (std::string key = Keyword(name); !key.empty()) {
      entries.push_back(pair(std::move(key), delimiter, text::TrimSpace(value)));
    }
  }
  return join(std::move(entries), listJoiner);
}

std::string Bytes(std::string_view b) { return decode::Bytes(b); }

std::string Duration(std::chrono::nanoseconds d) {
  std::string out = text::FormatDuration(RoundToSecond(d));
  replaceFirst(out, "m0s", "m");
  replaceFirst(out, "h0m", "h");
  return out;
}

std::string DateTime(const decode::Time& t) { return FormatRFC1123Z(t); }

}  // namespace recordjar::encode
