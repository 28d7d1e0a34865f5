// Decoders from raw record values to typed values. Every decoder accepts any
// input: a value it cannot read is logged once and gives the default.
// Stateless and safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace recordjar::decode {

// A point in time with the zone offset it was written with.
struct Time {
  std::chrono::sys_seconds utc;  // the instant
  std::chrono::seconds offset;   // east of UTC
  std::string zone;              // abbreviation, or "" for a numeric offset
};

std::string String(std::string_view raw);
std::string Keyword(std::string_view raw);
std::vector<std::string> KeywordList(std::string_view raw);                // sorted, distinct
std::map<std::string, std::string> PairList(std::string_view raw);         // first occurrence wins
std::vector<std::string> StringList(std::string_view raw);                 // sorted
std::map<std::string, std::string> KeyedStringList(std::string_view raw);  // first occurrence wins
std::string Bytes(std::string_view raw);
// "1h30m", "90s", "1.5h" and so on, white space removed and case ignored,
// rounded to whole seconds (halves away from zero). Zero when unreadable.
std::chrono::seconds Duration(std::string_view raw);
// RFC 1123 with a numeric zone, else with a zone abbreviation: UT, UTC, GMT
// and the US zones (EST ... PDT) have their offsets, GMT+3 and +03 the hours
// they name, any other abbreviation offset zero under its own name. The
// current local time, to the second, when unreadable.
Time DateTime(std::string_view raw);
bool Boolean(std::string_view raw);
std::int64_t Integer(std::string_view raw);

// While it lives, notes what each value that a decoder on this thread could
// not read (and so logged and replaced by its default) should have been.
// Watches nest: the innermost one notes.
class Unreadable {
 public:
  Unreadable();
  ~Unreadable();
  Unreadable(const Unreadable&) = delete;
  Unreadable& operator=(const Unreadable&) = delete;

  // What the last value that could not be read should have been, such as
  // "a whole number"; empty when every value was read.
  std::string_view Expected() const { return expected; }

 private:
  friend void noteUnreadable(std::string_view expected);
  Unreadable* outer;
  std::string_view expected;  // a literal
};

}  // namespace recordjar::decode
