#include "recordjar/datetime.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <ctime>

namespace recordjar {
namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 7> dayNames = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> monthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct knownZone {
  std::string_view name;
  int hours;
};
constexpr std::array<knownZone, 11> knownZones = {{
    {"UT", 0},
    {"UTC", 0},
    {"GMT", 0},
    {"EST", -5},
    {"EDT", -4},
    {"CST", -6},
    {"CDT", -5},
    {"MST", -7},
    {"MDT", -6},
    {"PST", -8},
    {"PDT", -7},
}};

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char lower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// A cursor over the text being parsed; every step fails without moving.
class cursor {
 public:
  explicit cursor(std::string_view s) : s(s) {}

  bool done() const { return s.empty(); }
  std::string_view rest() const { return s; }
  void skip(std::size_t n) { s.remove_prefix(n); }

  bool literal(char c) {
    if (s.empty() || s[0] != c) return false;
    s.remove_prefix(1);
    return true;
  }

  // A space of the layout: one or more spaces, or the end of the text.
  bool space() {
    if (!s.empty() && s[0] != ' ') return false;
    while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
    return true;
  }

  // One of `names` (three letters each), in any case; its index.
  template <std::size_t N>
  bool name(const std::array<std::string_view, N>& names, int& index) {
    if (s.size() < 3) return false;
    for (std::size_t i = 0; i < N; ++i) {
      bool same = true;
      for (std::size_t j = 0; j < 3; ++j) same = same && lower(s[j]) == lower(names[i][j]);
      if (same) {
        index = static_cast<int>(i);
        s.remove_prefix(3);
        return true;
      }
    }
    return false;
  }

  // Between `min` and `max` decimal digits.
  bool number(std::size_t min, std::size_t max, int& value) {
    std::size_t n = 0;
    int v = 0;
    while (n < max && n < s.size() && isDigit(s[n])) v = v * 10 + (s[n++] - '0');
    if (n < min) return false;
    value = v;
    s.remove_prefix(n);
    return true;
  }

 private:
  std::string_view s;
};

struct civil {
  year_month_day date;
  seconds time;  // since midnight
};

// "Mon, 02 Jan 2006 15:04:05", leaving the cursor at the zone.
std::optional<civil> parseDateTime(cursor& c) {
  int weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!(c.name(dayNames, weekday) && c.literal(',') && c.space() && c.number(2, 2, day) &&
        c.space() && c.name(monthNames, month) && c.space() && c.number(4, 4, year) && c.space() &&
        c.number(1, 2, hour) && c.literal(':') && c.number(2, 2, minute) && c.literal(':') &&
        c.number(2, 2, second))) {
    return std::nullopt;
  }
  const std::string_view rest = c.rest();
  if (rest.size() >= 2 && (rest[0] == '.' || rest[0] == ',') && isDigit(rest[1])) {
    std::size_t n = 1;
    while (n < rest.size() && isDigit(rest[n])) ++n;
    c.skip(n);  // a fraction of a second; times are kept to whole seconds
  }
  const year_month_day date{std::chrono::year{year}, std::chrono::month(month + 1),
                            std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return civil{date, hours{hour} + minutes{minute} + seconds{second}};
}

decode::Time make(const civil& when, seconds offset, std::string zone) {
  return {sys_days{when.date} + when.time - offset, offset, std::move(zone)};
}

// Go's rule for what may stand as a zone abbreviation; its length, or 0.
std::size_t zoneLength(std::string_view s) {
  if (s.size() < 3) return 0;
  if (s.starts_with("ChST") || s.starts_with("MeST")) return 4;
  auto signedHours = [](std::string_view t) -> std::size_t {
    if (t.empty() || (t[0] != '+' && t[0] != '-')) return 0;
    std::size_t n = 1;
    int hours = 0;
    while (n < t.size() && isDigit(t[n]) && hours <= 23) hours = hours * 10 + (t[n++] - '0');
    if (n == 1 || hours > 23 || (n < t.size() && isDigit(t[n]))) return 0;
    return n;
  };
  if (s.starts_with("GMT")) return 3 + signedHours(s.substr(3));
  if (s[0] == '+' || s[0] == '-') return signedHours(s);
  std::size_t upper = 0;
  while (upper < 6 && upper < s.size() && isUpper(s[upper])) ++upper;
  switch (upper) {
    case 3:
      return 3;
    case 4:
      return s[3] == 'T' || s.starts_with("WITA") ? 4 : 0;
    case 5:
      return s[4] == 'T' ? 5 : 0;
    default:
      return 0;
  }
}

seconds zoneOffset(std::string_view zone) {
  for (const knownZone& known : knownZones) {
    if (known.name == zone) return hours{known.hours};
  }
  if (zone.starts_with("GMT")) zone.remove_prefix(3);
  if (!zone.empty() && (zone[0] == '+' || zone[0] == '-')) {
    int h = 0;
    for (const char c : zone.substr(1)) h = h * 10 + (c - '0');
    return hours{zone[0] == '-' ? -h : h};
  }
  return seconds{0};
}

// The parts of `t` as a clock in its zone shows them.
struct wallClock {
  explicit wallClock(const decode::Time& t)
      : local(t.utc + t.offset),
        days(floor<std::chrono::days>(local)),
        date(days),
        weekday(days),
        time(local - days),
        sign(t.offset < seconds{0} ? '-' : '+'),
        offsetHours(std::abs(t.offset.count()) / 3600),
        offsetMinutes(std::abs(t.offset.count()) / 60 % 60) {}

  sys_seconds local;
  sys_days days;
  year_month_day date;
  std::chrono::weekday weekday;
  hh_mm_ss<seconds> time;
  char sign;
  long offsetHours;
  long offsetMinutes;
};

}  // namespace

std::optional<decode::Time> ParseRFC1123Z(std::string_view s) {
  cursor c(s);
  const auto when = parseDateTime(c);
  int hh = 0, mm = 0;
  if (!when || !c.space() || c.rest().size() < 5) return std::nullopt;
  const char sign = c.rest()[0];
  c.skip(1);
  if ((sign != '+' && sign != '-') || !c.number(2, 2, hh) || !c.number(2, 2, mm) || !c.done() ||
      hh > 24 || mm > 60) {
    return std::nullopt;
  }
  const seconds offset = hours{hh} + minutes{mm};
  return make(*when, sign == '-' ? -offset : offset, "");
}

std::optional<decode::Time> ParseRFC1123(std::string_view s) {
  cursor c(s);
  const auto when = parseDateTime(c);
  if (!when || !c.space()) return std::nullopt;
  std::size_t n = c.rest().starts_with("UTC") ? 3 : zoneLength(c.rest());
  if (n == 0 && c.rest() == "UT") n = 2;
  if (n == 0 || n != c.rest().size()) return std::nullopt;
  const std::string_view zone = c.rest();
  return make(*when, zoneOffset(zone), std::string(zone));
}

std::string FormatRFC1123Z(const decode::Time& t) {
  const wallClock w(t);
  return fmt::format(
      "{}, {:02} {} {:04} {:02}:{:02}:{:02} {}{:02}{:02}", dayNames[w.weekday.c_encoding()],
      static_cast<unsigned>(w.date.day()), monthNames[static_cast<unsigned>(w.date.month()) - 1],
      static_cast<int>(w.date.year()), w.time.hours().count(), w.time.minutes().count(),
      w.time.seconds().count(), w.sign, w.offsetHours, w.offsetMinutes);
}

std::string FormatLog(const decode::Time& t) {
  const wallClock w(t);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} {}{:02}{:02} {}",
                     static_cast<int>(w.date.year()), static_cast<unsigned>(w.date.month()),
                     static_cast<unsigned>(w.date.day()), w.time.hours().count(),
                     w.time.minutes().count(), w.time.seconds().count(), w.sign, w.offsetHours,
                     w.offsetMinutes, t.zone);
}

decode::Time Now() {
  const auto now = floor<seconds>(system_clock::now());
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {now, seconds{tm.tm_gmtoff}, tm.tm_zone ? tm.tm_zone : ""};
}

}  // namespace recordjar
