// RFC 1123 date-times for the DateTime decoder and encoder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "recordjar/decode.h"

namespace recordjar {

// Parses "Mon, 02 Jan 2006 15:04:05 -0700". Names of days and months match
// in any case, a space stands for a run of spaces, the hour may have one
// digit and a fraction after the seconds is dropped. The weekday is not
// checked against the date. The zone is left empty.
std::optional<decode::Time> ParseRFC1123Z(std::string_view s);

// Parses "Mon, 02 Jan 2006 15:04:05 MST": as ParseRFC1123Z, with a zone
// abbreviation in place of the offset. Zone offsets do not depend on the
// host: UT, UTC, GMT and the US zones EST, EDT, CST, CDT, MST, MDT, PST and
// PDT have their offsets, "GMT+3" and "+03" the hours they name; any other
// abbreviation (three to five capitals, or ChST and MeST) is taken as offset
// zero under its own name.
std::optional<decode::Time> ParseRFC1123(std::string_view s);

// "Mon, 02 Jan 2006 15:04:05 -0700", in the zone offset of `t`.
std::string FormatRFC1123Z(const decode::Time& t);

// "2006-01-02 15:04:05 -0700 MST", for log lines.
std::string FormatLog(const decode::Time& t);

// The current local time, truncated to whole seconds, with the host's zone.
decode::Time Now();

}  // namespace recordjar
