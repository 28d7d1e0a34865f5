// Small text operations shared by every module: colour markup, folding for
// terminals, title case, pattern compaction and Go-style quoting.
// All functions are pure and safe to call from any thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace text {

inline constexpr char esc = '\x1b';
inline constexpr std::string_view crlf = "\r\n";
inline constexpr std::string_view lf = "\n";

// Replaces every colour markup word ("[RED]", "[RESET]", ...) with its
// terminal escape sequence. Case-sensitive; text without ']' is copied as is.
std::string Colorize(std::string_view in);

// Word-wraps `in` to `width` terminal columns with CR LF line breaks. Escape
// sequences and combining marks take no room; a word longer than the width is
// never broken. A width below 1, or input no longer than the width, is only
// trimmed of trailing blanks and has LF turned into CR LF.
std::string Fold(std::string_view in, int width);

// Removes '#' comments, indentation and line breaks from a commented,
// multi-line pattern, giving the pattern on one line.
std::string Uncomment(std::string_view in);

// The text with its first character in Unicode title case.
std::string TitleFirst(std::string_view in);

// `in` safe to show on another player's terminal: C0 controls (escape,
// bell, ...), DEL, C1 controls and the invisible format characters (Unicode
// category Cf: bidirectional overrides and isolates, zero-width spaces, the
// byte order mark, ...) but the joiners U+200C and U+200D removed, every
// byte that is not valid UTF-8 replaced with U+FFFD, except 0xFF (telnet's
// IAC), which is removed.
std::string StripControls(std::string_view in);

// `in` without its colour codes: every escape sequence ESC "[" parameters
// and one final byte from "@" to "~"; the rest unchanged.
std::string StripColours(std::string_view in);

// `in` double-quoted with escapes, exactly as Go's strconv.Quote writes it
// (used for every "%q" in log and dump lines).
std::string Quote(std::string_view in);

// `bytes` as lower-case hexadecimal digits, two per byte, and back
// (FromHex reads either case and ignores a trailing odd digit).
std::string Hex(std::string_view bytes);
std::string FromHex(std::string_view digits);

// A duration in hours, minutes and seconds with unit letters, as Go prints
// it: "0s", "10s", "1m30s", "5m0s", "1h0m0s". Sub-second parts print as Go
// does ("1.5s", "300ms").
std::string FormatDuration(std::chrono::nanoseconds d);

}  // namespace text
