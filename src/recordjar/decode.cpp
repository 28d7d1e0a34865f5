#include "recordjar/decode.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "logging/log.h"
#include "recordjar/datetime.h"
#include "recordjar/duration.h"
#include "text/text.h"
#include "text/unicode.h"

namespace recordjar::decode {
namespace {

constexpr char listSeparator = ':';

thread_local Unreadable* watching = nullptr;  // the innermost watch on this thread

// Calls `f` with each word of `raw`, split at runs of white space.
template <class F>
void forEachWord(std::string_view raw, F f) {
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t at = i;
    if (text::IsSpace(text::DecodeRune(raw, i))) {
      if (start != std::string_view::npos) f(raw.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) f(raw.substr(start));
}

// `raw` split at every listSeparator.
std::vector<std::string_view> pieces(std::string_view raw) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t end = raw.find(listSeparator, start);
    out.push_back(raw.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// `s` split at its pair separator: the first character that is not a
// letter, a digit or white space, which belongs to neither part. Without
// one, all of `s` is the name.
std::pair<std::string_view, std::string_view> splitPair(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    const char32_t r = text::DecodeRune(s, i);
    if (!text::IsLetter(r) && !text::IsDigit(r) && !text::IsSpace(r)) {
      return {s.substr(0, at), s.substr(i)};
    }
  }
  return {s, {}};
}

// Each part that `forEachPart` gives split at its pair separator: the name
// made a keyword, the rest given to `valueOf`. Parts without a name are
// skipped; the first part with a name wins.
template <class ForEachPart, class ValueOf>
std::map<std::string, std::string> keyed(ForEachPart forEachPart, ValueOf valueOf) {
  std::map<std::string, std::string> out;
  forEachPart([&out, &valueOf](std::string_view part) {
    const auto [name, value] = splitPair(part);
    std::string key = Keyword(name);
    if (key.empty()) return;
    if (const auto [at, fresh] = out.try_emplace(std::move(key)); fresh)
      at->second = valueOf(value);
  });
  return out;
}

}  // namespace

std::string String(std::string_view raw) { return std::string(text::TrimSpace(raw)); }

std::string Keyword(std::string_view raw) {
  std::string joined;
  joined.reserve(raw.size());
  forEachWord(raw, [&joined](std::string_view word) { joined.append(word); });
  return text::ToUpper(joined);
}

std::vector<std::string> KeywordList(std::string_view raw) {
  // Counted first, so the list is sized once: every location lists references.
  std::size_t count = 0;
  forEachWord(raw, [&count](std::string_view) { ++count; });
  std::vector<std::string> out;
  out.reserve(count);
  forEachWord(raw, [&out](std::string_view word) { out.push_back(text::ToUpper(word)); });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::map<std::string, std::string> PairList(std::string_view raw) {
  return keyed([raw](auto f) { forEachWord(raw, f); },
               [](std::string_view value) { return Keyword(value); });
}

std::vector<std::string> StringList(std::string_view raw) {
  std::vector<std::string> out;
  for (const std::string_view piece : pieces(raw)) {
    const std::string_view trimmed = text::TrimSpace(piece);
    if (!trimmed.empty()) out.emplace_back(trimmed);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::map<std::string, std::string> KeyedStringList(std::string_view raw) {
  return keyed(
      [raw](auto f) {
        for (const std::string_view piece : pieces(raw)) f(piece);
      },
      [](std::string_view value) { return std::string(text::TrimSpace(value)); });
}

std::string Bytes(std::string_view raw) {
  auto trimmable = [](char32_t r) { return r != '\n' && text::IsSpace(r); };
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t next = start;
    if (!trimmable(text::DecodeRune(raw, next))) break;
    start = next;
  }
  std::size_t end = start;  // one past the last byte kept
  for (std::size_t i = start; i < raw.size();) {
    if (!trimmable(text::DecodeRune(raw, i))) end = i;
  }
  return std::string(raw.substr(start, end - start));
}

Unreadable::Unreadable() : outer(std::exchange(watching, this)) {}
Unreadable::~Unreadable() { watching = outer; }

void noteUnreadable(std::string_view expected) {
  if (watching) watching->expected = expected;
}

std::chrono::seconds Duration(std::string_view raw) {
  std::string compact;
  forEachWord(raw, [&compact](std::string_view word) { compact.append(word); });
  const auto parsed = ParseDuration(text::ToLower(compact));
  if (!parsed) {
    noteUnreadable("a duration such as 90s, 10m or 1h30m");
    LOG("Duration field has invalid value {}, using default: {}", text::Quote(raw),
        text::FormatDuration(std::chrono::nanoseconds{0}));
    return std::chrono::seconds{0};
  }
  return std::chrono::duration_cast<std::chrono::seconds>(RoundToSecond(*parsed));
}

Time DateTime(std::string_view raw) {
  const std::string_view trimmed = text::TrimSpace(raw);
  if (auto t = ParseRFC1123Z(trimmed)) return std::move(*t);
  if (auto t = ParseRFC1123(trimmed)) return std::move(*t);
  Time now = Now();
  noteUnreadable("a date and time such as Mon, 02 Jan 2006 15:04:05 -0700");
  LOG("DateTime field has invalid value {}, using default: {}", text::Quote(raw), FormatLog(now));
  return now;
}

bool Boolean(std::string_view raw) {
  const std::string_view s = text::TrimSpace(raw);
  if (s.empty()) return true;
  for (const std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (s == yes) return true;
  }
  for (const std::string_view no : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (s == no) return false;
  }
  noteUnreadable("true or false");
  LOG("Boolean field has invalid value {}, using default: {}", text::Quote(s), false);
  return false;
}

std::int64_t Integer(std::string_view raw) {
  using limits = std::numeric_limits<std::int64_t>;
  constexpr std::uint64_t maxMagnitude = std::uint64_t{1} << 63;  // of the minimum
  std::string_view digits = raw;
  const bool negative = digits.starts_with('-');
  if (negative || digits.starts_with('+')) digits.remove_prefix(1);

  // As Go's strconv.ParseInt: a magnitude past 64 bits stops the scan and
  // clamps; any other fault gives 0.
  auto invalid = [raw](std::int64_t value) {
    noteUnreadable("a whole number");
    LOG("Integer field has invalid value {}, using default: {}", text::Quote(raw), value);
    return value;
  };
  const std::int64_t nearestLimit = negative ? limits::min() : limits::max();
  if (digits.empty()) return invalid(0);
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return invalid(0);
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return invalid(nearestLimit);
    }
    magnitude = magnitude * 10 + digit;
  }
  if (magnitude > maxMagnitude - (negative ? 0 : 1)) return invalid(nearestLimit);
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

}  // namespace recordjar::decode
