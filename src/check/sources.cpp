// The checks that read a zone file's text and records.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string_view>

#include "check/internal.h"
#include "recordjar/decode.h"
#include "recordjar/duration.h"
#include "recordjar/line.h"
#include "text/text.h"
#include "text/unicode.h"

namespace check {
namespace {

namespace decode = recordjar::decode;

// The index of the record of `source` that line `line` belongs to.
std::size_t recordOfLine(const Source& source, int line) {
  const auto& first = source.firstLines;
  const auto after = std::upper_bound(first.begin(), first.end(), line);
  return after == first.begin() ? 0 : static_cast<std::size_t>(after - first.begin() - 1);
}

// A line without a field name that is not indented, among a record's fields,
// is read as more of the field above it. It is nearly always the first line
// of a description that lacks the blank line before it: every word of it then
// lands in that field (an Inventory full of missing references, a Narrative
// whose value nobody reads). Reports the first such line of each record.
void checkBlankLines(const Source& source, std::vector<Finding>& findings) {
  enum class State { fresh, fields, free } state = State::fresh;
  std::string field;
  bool reported = false;
  for (std::size_t i = 0; i < source.text.size(); ++i) {
    const std::string_view raw = source.text[i];
    const auto parts = recordjar::SplitLine(text::TrimRightSpace(raw));
    if (parts.name.empty() && parts.data == "%%") {
      state = State::fresh;
      reported = false;
      continue;
    }
    if (!parts.name.empty()) {
      field = text::ToUpper(parts.name);
      state = field == freeText ? State::free : State::fields;
      continue;
    }
    if (state == State::free) continue;
    if (parts.data.empty()) {
      state = State::free;
      continue;
    }
    if (parts.data.starts_with("//")) continue;  // a comment
    if (state == State::fresh) {
      state = State::free;  // text before any field is free text
      continue;
    }
    const bool indented = raw.front() == ' ' || raw.front() == '\t';
    if (indented || parts.data.starts_with(':') || reported) continue;
    const int line = static_cast<int>(i) + 1;
    findings.push_back(
        About(source, recordOfLine(source, line), Severity::error,
              fmt::format("line {} has no field name and is not indented, so it is read as more of "
                          "{}: a description needs a blank line before it, a value continued on "
                          "the next line needs indenting",
                          line, text::TitleFirst(text::ToLower(field)))));
    reported = true;
  }
}

// Durations written in the timed fields and doors that are unreadable or
// negative (errors: the event then runs after one second whatever was meant),
// and timed fields whose every duration written is zero (a warning: the
// event runs every second).
void checkDurations(const Source& source, std::size_t index, std::vector<Finding>& findings) {
  static const struct {
    std::string_view field;
    std::initializer_list<std::string_view> keys;
    std::string_view zeroMeans;  // empty: zero is a meaningful value
  } timed[] = {
      {"ACTION", {"AFTER", "JITTER"}, "the action runs every second"},
      {"CLEANUP", {"AFTER", "JITTER"}, "it is cleared away a second after it is dropped"},
      {"RESET", {"AFTER", "JITTER"}, "it comes back a second after it is taken"},
      {"DOOR", {"RESET", "JITTER"}, ""},
  };
  const auto& record = source.jar[index];
  for (const auto& t : timed) {
    const auto value = record.find(std::string(t.field));
    if (value == record.end()) continue;
    const auto pairs = decode::PairList(value->second);
    const std::string name = text::TitleFirst(text::ToLower(t.field));
    bool written = false;
    bool wrong = false;  // a value is unreadable or negative
    auto total = std::chrono::nanoseconds::zero();
    for (const auto key : t.keys) {
      const auto pair = pairs.find(std::string(key));
      if (pair == pairs.end()) continue;
      written = true;
      const auto parsed = recordjar::ParseDuration(text::ToLower(pair->second));
      if (!parsed) {
        wrong = true;
        findings.push_back(About(source, index, Severity::error,
                                 fmt::format("{} {} has the value {}, which is no duration: it "
                                             "counts as 0s (write 30S, 2M or 1M30S)",
                                             name, key, text::Quote(pair->second))));
        continue;
      }
      const auto rounded = recordjar::RoundToSecond(*parsed);
      if (rounded < rounded.zero()) {
        wrong = true;
        findings.push_back(
            About(source, index, Severity::error,
                  fmt::format("{} {} is negative ({}): the event runs after one second", name, key,
                              pair->second)));
      }
      total += rounded;
    }
    if (written && !wrong && total == total.zero() && !t.zeroMeans.empty()) {
      findings.push_back(About(source, index, Severity::warning,
                               fmt::format("{} has no time but zero: {}", name, t.zeroMeans)));
    }
  }
}

}  // namespace

bool ReadSource(const std::filesystem::path& path, Source& source) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  std::ostringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  source.name = path.filename().string();
  source.text.clear();
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lf = std::min(bytes.find('\n', at), bytes.size());
    source.text.emplace_back(bytes, at, lf - at);
    at = lf + 1;
  }
  std::istringstream again(bytes);
  source.fieldLines.clear();
  source.jar = recordjar::Read(again, freeText, source.fieldLines);
  source.firstLines.clear();
  for (const auto& fields : source.fieldLines) {
    source.firstLines.push_back(
        std::min_element(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
          return a.second < b.second;
        })->second);
  }
  return true;
}

std::string RefOf(const Source& source, std::size_t index) {
  if (index >= source.jar.size()) return "";
  const auto ref = source.jar[index].find("REF");
  return ref == source.jar[index].end() ? "" : decode::Keyword(ref->second);
}

Finding About(const Source& source, std::size_t index, Severity severity, std::string text) {
  Finding f;
  f.file = source.name;
  f.severity = severity;
  f.text = std::move(text);
  if (index < source.jar.size()) {
    f.ordinal = static_cast<int>(index) + 1;
    f.line = source.firstLines[index];
    f.ref = RefOf(source, index);
  }
  return f;
}

void CheckSource(const Source& source, std::vector<Finding>& findings) {
  checkBlankLines(source, findings);
  for (std::size_t i = 0; i < source.jar.size(); ++i) {
    const auto& record = source.jar[i];
    if (i == 0 && record.contains("ZONE")) continue;  // the header
    checkDurations(source, i, findings);
    if (record.contains("DOOR") && !record.contains("NARRATIVE")) {
      findings.push_back(About(source, i, Severity::error,
                               "a door must be a Narrative: this one blocks nothing and can be "
                               "picked up and carried off"));
    }
  }
}

void CheckZoneRefs(const std::vector<Source>& sources, std::vector<Finding>& findings) {
  std::map<std::string, std::string> claimed;  // zone reference to the file that claims it
  for (const auto& source : sources) {
    if (source.jar.empty() || !source.jar[0].contains("ZONE")) continue;
    const auto ref = source.jar[0].find("REF");
    if (ref == source.jar[0].end()) continue;
    const auto zone = decode::Keyword(ref->second);
    const auto [at, fresh] = claimed.try_emplace(zone, source.name);
    if (fresh) continue;
    findings.push_back(About(source, 0, Severity::error,
                             fmt::format("the zone reference {} is also that of {}: the zone "
                                         "loaded last replaces the other",
                                         zone, at->second)));
  }
}

}  // namespace check
