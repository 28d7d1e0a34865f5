// lodestar-check: loads the configuration and the zones as the server does,
// collects every complaint the loading logs, and adds checks of its own for
// the mistakes zone authors make.
//
// Thread safety: Run uses the process-wide settings, world and log; one call
// at a time, with no server running in the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace check {

enum class Severity { warning, error };

// One problem, placed in the file and record it is about.
struct Finding {
  std::string file;  // the file's name ("town.ykd", "config.ykd"); empty: the world as a whole
  int ordinal = 0;   // the record's place in the file, the first record 1; 0: the whole file
  int line = 0;      // the line of the record's first field; 0 with the whole file
  std::string ref;   // the record's REF, when it has one
  Severity severity = Severity::error;
  std::string text;
};

// "town.ykd:57: record 5 (SQUARE): error: TEXT"; the parts that are unknown
// are left out ("town.ykd: error: TEXT", "error: TEXT").
std::string Format(const Finding& finding);

// What one copy of a template makes, placed in the file and record that
// defines the template.
struct TemplateSize {
  std::string file;
  int ordinal = 0;
  int line = 0;
  std::string ref;
  std::uint64_t things = 0;  // the template and everything inside it
};

// "town.ykd:57: record 5 (CHEST): note: one copy makes 12 things".
std::string Format(const TemplateSize& size);

// Whether a copy of the template makes at least a hundredth of
// Inventory.MaxCopyThings: worth a look before it grows past the bound.
bool Large(const TemplateSize& size);

struct Report {
  std::vector<Finding> findings;  // configuration first, then the zone files in load order
  int zones = 0;                  // zones the world was loaded with
  // Every template of the zones kept, in load order and by record within a
  // file, as loading weighed it (without copying it).
  std::vector<TemplateSize> templates;

  // The exit status: 0 without findings, 1 with an error, 2 with warnings only.
  int Status() const;
};

// Configures from `argument` (as the server's command-line argument: the
// configuration file, its directory, or NONE), loads the zones and checks
// them. Leaves the settings as configured and the world loaded.
// REQUIRES: the field registry is filled (attr::RegisterMarshalers); no world
// is loaded (zones::Reset after an earlier Run).
Report Run(std::string_view argument);

}  // namespace check
