// The pieces of the check shared between its source files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "check/check.h"
#include "recordjar/recordjar.h"

namespace check {

// One zone file as the record jar reader gives it, with its text.
struct Source {
  std::string name;               // the file's name
  std::vector<std::string> text;  // its lines, line 1 first
  recordjar::Jar jar;
  std::vector<int> firstLines;                    // the line of each record's first field
  std::vector<recordjar::FieldLines> fieldLines;  // the line each field of each record begins on
};

// The field of zone records that holds the free text.
inline constexpr std::string_view freeText = "DESCRIPTION";

// Reads the file at `path`; false when it cannot be read.
bool ReadSource(const std::filesystem::path& path, Source& source);

// The REF of the record at `index` of `source`'s jar; empty without one.
std::string RefOf(const Source& source, std::size_t index);

// A finding about the record at `index` of `source`'s jar.
Finding About(const Source& source, std::size_t index, Severity severity, std::string text);

// The checks of one zone file's text and records: description lines that
// follow the fields without a blank line, durations that cannot be meant,
// doors that are not narratives.
void CheckSource(const Source& source, std::vector<Finding>& findings);

// Lines of free text read as a field no attribute reads: a line of a
// description that begins with a word and a colon.
void CheckTextAsField(const Source& source, std::vector<Finding>& findings);

// The help texts (DataDir/help.ykd) as HELP loads them: every field a help
// record does not use, a free-text line read as one told apart.
void CheckHelp(std::vector<Finding>& findings);

// Every Thing in a location, or in a container there, that does not answer
// to the name it is shown with, typed as a command reads it: errors with
// Naming.NameWords, else warnings.
void CheckShownNames(std::vector<Finding>& findings);

// Zone references that more than one file's header claims.
void CheckZoneRefs(const std::vector<Source>& sources, std::vector<Finding>& findings);

// The checks of things' verbs and a person's reactions against the loaded
// world: a verb word a command owns, a door or exit an effect names that is
// not where the thing stands, a state named but not described or described
// but never reached, a door's key that no thing answers to. Errors.
void CheckAnswers(const std::vector<Source>& sources, std::vector<Finding>& findings);

// The checks of the loaded world (zones::Zones): start locations, locations
// no start leads to, exits with no way back, and carryable things that
// scenery hides from GET.
void CheckWorld(std::vector<Finding>& findings);

}  // namespace check
