// The process log: one line per message on standard error, in UTC. It starts
// in the long format (microseconds and source file:line) and may be switched
// to the short one. Thread-safe.
#pragma once

#include <spdlog/spdlog.h>

#include <cstddef>
#include <string>
#include <vector>

// Logs a {fmt} message with the caller's source file and line.
#define LOG(...) SPDLOG_LOGGER_CALL(spdlog::default_logger_raw(), spdlog::level::info, __VA_ARGS__)

namespace logging {

// "2026/12/20 22:47:01.123456 file.cpp:12: message"
void UseLongFormat();
// "2026/12/20 22:47:01 message"
void UseShortFormat();
// Whether standard error is the systemd journal's stream (JOURNAL_STREAM
// names its device and inode), which stamps each line with its own time.
bool StderrIsJournal();
// From now on both formats leave out the date and time (the journal's own
// stamp, at microseconds, takes their place): "file.cpp:12: message" and
// "message".
void LeaveTimesToJournal();
// Writes messages to standard error when `on` (the default), or no longer;
// captures get them either way. For tools that print a report of their own.
void WriteToStderr(bool on);

// Collects the messages logged while it lives (and still writes them to
// standard error); for tests that check what was logged.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // The messages logged so far, without date or source position.
  std::vector<std::string> Lines() const;
  // The number of messages logged so far.
  std::size_t Size() const;
  // Whether any message logged so far contains `part`.
  bool Contains(std::string_view part) const;

 private:
  struct Sink;
  std::shared_ptr<Sink> sink;
};

}  // namespace logging
