#include "check/check.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>

#include "check/internal.h"
#include "config/init.h"
#include "config/locate.h"
#include "config/settings.h"
#include "logging/log.h"
#include "zones/zones.h"

namespace check {
namespace {

namespace fs = std::filesystem;

bool startsWithAny(std::string_view line, std::initializer_list<std::string_view> starts) {
  return std::any_of(starts.begin(), starts.end(),
                     [&](std::string_view s) { return line.starts_with(s); });
}

// What configuring logs besides its complaints.
bool configProgress(std::string_view line) {
  return startsWithAny(
      line,
      {"Found configuration file: ", "No configuration file used.", "Loading: ", "Data Path: ",
       "Set permissions on player account files: ", "Switching to short log format."});
}

// What loading logs besides its complaints: its progress, and the steps of
// assembly, which are indented.
bool loadProgress(std::string_view line) {
  return startsWithAny(
      line, {"Loading ", "Searching for zones matching: ", "Loaded ", "  ", "Finished loading "});
}

// Configures from `argument` and reports every complaint against the
// configuration file's one record.
void configure(std::string_view argument, std::vector<Finding>& findings) {
  logging::Capture cap;
  const std::string path = config::openConfig(argument).path;
  config::Configure(argument);
  Finding about;
  if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int> lines;
    const auto jar = recordjar::Read(in, "server.greeting", lines);
    about.file = fs::path(path).filename().string();
    if (!jar.empty()) {
      about.ordinal = 1;
      about.line = lines[0];
    }
  }
  for (const auto& line : cap.Lines()) {
    if (configProgress(line)) continue;
    Finding f = about;
    // The data directory's check only decides the mode of new player files.
    f.severity =
        line.starts_with("Error checking permissions") ? Severity::warning : Severity::error;
    if (line.starts_with("Configuration file error: ")) f = Finding{};
    f.text = line;
    findings.push_back(std::move(f));
  }
}

// A place loading told of, kept beyond the call.
struct Mark {
  std::size_t from = 0;  // the first captured line logged there
  std::optional<std::string> file;
  int ordinal = 0;
  int line = 0;
};

// Loads the zones, reports every complaint against the place loading was at,
// and returns the names of the zone files it read, in order.
std::vector<std::string> load(std::vector<Finding>& findings) {
  logging::Capture cap;
  std::vector<Mark> marks;
  zones::Observe([&](const zones::Place* p) {
    Mark m;
    m.from = cap.Size();
    if (p) {
      m.file = std::string(p->file);
      m.ordinal = p->ordinal;
      m.line = p->line;
    }
    marks.push_back(std::move(m));
  });
  zones::Load();
  zones::Observe({});

  std::vector<std::string> files;
  for (const auto& m : marks) {
    if (m.file && std::find(files.begin(), files.end(), *m.file) == files.end())
      files.push_back(*m.file);
  }
  const auto lines = cap.Lines();
  auto mark = marks.begin();
  const Mark* at = nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    while (mark != marks.end() && mark->from <= i) at = &*mark++;
    if (loadProgress(lines[i])) continue;
    Finding f;
    f.text = lines[i];
    if (at && at->file) {
      f.file = *at->file;
      f.ordinal = at->ordinal;
      f.line = at->line;
    }
    findings.push_back(std::move(f));
  }
  return files;
}

// "town.ykd:57: record 5 (SQUARE): ", leaving out the parts that are unknown.
std::string placeOf(const std::string& file, int line, int ordinal, const std::string& ref) {
  std::string out;
  if (!file.empty()) {
    out = file;
    if (line > 0) out += fmt::format(":{}", line);
    out += ": ";
    if (ordinal > 0) {
      out += fmt::format("record {}", ordinal);
      if (!ref.empty()) out += fmt::format(" ({})", ref);
      out += ": ";
    }
  }
  return out;
}

// Every template of the zones kept, with its place.
std::vector<TemplateSize> templates() {
  std::vector<TemplateSize> all;
  for (const auto& [zref, z] : zones::Zones()) {
    for (const auto& [ref, size] : z.sizes)
      all.push_back({z.file, size.ordinal, size.line, ref, size.things});
  }
  return all;
}

}  // namespace

std::string Format(const Finding& f) {
  return placeOf(f.file, f.line, f.ordinal, f.ref) +
         (f.severity == Severity::error ? "error: " : "warning: ") + f.text;
}

std::string Format(const TemplateSize& t) {
  return placeOf(t.file, t.line, t.ordinal, t.ref) +
         fmt::format("note: one copy makes {} {}", t.things, t.things == 1 ? "thing" : "things");
}

bool Large(const TemplateSize& t) {
  return t.things >= std::max<std::uint64_t>(
                         static_cast<std::uint64_t>(config::Inventory.MaxCopyThings) / 100, 1);
}

int Report::Status() const {
  if (findings.empty()) return 0;
  const bool errors = std::any_of(findings.begin(), findings.end(),
                                  [](const Finding& f) { return f.severity == Severity::error; });
  return errors ? 1 : 2;
}

Report Run(std::string_view argument) {
  Report report;
  auto& findings = report.findings;
  configure(argument, findings);
  const auto configured = static_cast<std::ptrdiff_t>(findings.size());
  // Both log activity, not complaints.
  config::Debug.Things = false;
  config::Debug.Events = false;
  const auto files = load(findings);
  report.zones = static_cast<int>(zones::Zones().size());
  report.templates = templates();

  std::vector<Source> sources;
  for (const auto& name : files) {
    Source source;
    if (ReadSource(fs::path(config::Server.DataDir) / "zones" / name, source))
      sources.push_back(std::move(source));
  }
  // The loader's complaints learn the REF of their record.
  for (auto& f : findings) {
    for (const auto& s : sources) {
      if (s.name != f.file || f.ordinal < 1 || static_cast<std::size_t>(f.ordinal) > s.jar.size())
        continue;
      f.ref = RefOf(s, static_cast<std::size_t>(f.ordinal) - 1);
    }
  }
  for (const auto& s : sources) {
    CheckSource(s, findings);
    CheckTextAsField(s, findings);
  }
  CheckZoneRefs(sources, findings);
  CheckAnswers(sources, findings);
  CheckWorld(findings);
  CheckShownNames(findings);
  CheckHelp(findings);

  // After the configuration's, the zone files in load order, then the world
  // as a whole; by record within a file.
  const auto rank = [&](const auto& f) {
    return static_cast<std::size_t>(std::find(files.begin(), files.end(), f.file) - files.begin());
  };
  const auto byRecord = [&](const auto& a, const auto& b) {
    return std::pair(rank(a), a.ordinal) < std::pair(rank(b), b.ordinal);
  };
  std::stable_sort(findings.begin() + configured, findings.end(), byRecord);
  std::sort(report.templates.begin(), report.templates.end(), byRecord);
  return report;
}

}  // namespace check
