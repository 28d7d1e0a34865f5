#include "logging/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "locks/mutex.h"

namespace logging {
namespace {

constexpr const char* longPattern = "%Y/%m/%d %H:%M:%S.%f %s:%#: %v";
constexpr const char* shortPattern = "%Y/%m/%d %H:%M:%S %v";
constexpr const char* longJournalPattern = "%s:%#: %v";
constexpr const char* shortJournalPattern = "%v";

std::atomic<bool> longNow{true};
std::atomic<bool> timeless{false};

// Makes the process logger on first use, so logging works before start-up
// has chosen a format (and in tests that never do).
// Every sink hangs off one distributing sink, whose own lock lets tests add
// and remove capture sinks while other threads log.
const std::shared_ptr<spdlog::sinks::stderr_sink_mt>& stderrSink() {
  static const auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  return sink;
}

const std::shared_ptr<spdlog::sinks::dist_sink_mt>& sinks() {
  static const auto dist = [] {
    auto d = std::make_shared<spdlog::sinks::dist_sink_mt>();
    d->add_sink(stderrSink());
    return d;
  }();
  return dist;
}

spdlog::logger& processLogger() {
  static const bool made = [] {
    auto logger = std::make_shared<spdlog::logger>("lodestar", sinks());
    logger->set_pattern(longPattern, spdlog::pattern_time_type::utc);
    logger->flush_on(spdlog::level::trace);
    spdlog::set_default_logger(logger);
    return true;
  }();
  (void)made;
  return *spdlog::default_logger_raw();
}

const bool initialised = (processLogger(), true);

}  // namespace

void UseLongFormat() {
  longNow = true;
  processLogger().set_pattern(timeless ? longJournalPattern : longPattern,
                              spdlog::pattern_time_type::utc);
}

void UseShortFormat() {
  longNow = false;
  processLogger().set_pattern(timeless ? shortJournalPattern : shortPattern,
                              spdlog::pattern_time_type::utc);
}

bool StderrIsJournal() {
  const char* named = std::getenv("JOURNAL_STREAM");
  unsigned long long device = 0, inode = 0;
  if (!named || std::sscanf(named, "%llu:%llu", &device, &inode) != 2) return false;
  struct stat st {};
  return ::fstat(STDERR_FILENO, &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

void LeaveTimesToJournal() {
  timeless = true;
  longNow ? UseLongFormat() : UseShortFormat();
}

void WriteToStderr(bool on) {
  processLogger();
  sinks()->remove_sink(stderrSink());
  if (on) sinks()->add_sink(stderrSink());
}

struct Capture::Sink : spdlog::sinks::base_sink<std::mutex> {
  locks::Mutex copyMu;  // also held by writers, under the base sink's mutex
  std::vector<std::string> lines GUARDED_BY(copyMu);

  void sink_it_(const spdlog::details::log_msg& msg) override {
    locks::MutexLock lock(copyMu);
    lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

Capture::Capture() : sink(std::make_shared<Sink>()) {
  (void)initialised;
  processLogger();
  sink->set_pattern("%v");
  sinks()->add_sink(sink);
}

Capture::~Capture() { sinks()->remove_sink(sink); }

std::vector<std::string> Capture::Lines() const {
  locks::MutexLock lock(sink->copyMu);
  return sink->lines;
}

std::size_t Capture::Size() const {
  locks::MutexLock lock(sink->copyMu);
  return sink->lines.size();
}

bool Capture::Contains(std::string_view part) const {
  locks::MutexLock lock(sink->copyMu);
  return std::any_of(sink->lines.begin(), sink->lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace logging
