// Record jar files: records of "Name: value" fields separated by "%%" lines,
// each optionally ending in a block of free text that belongs to one field.
// Values stay raw bytes here; recordjar/decode.h and encode.h give them types.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace recordjar {

// Field name to raw value. Records from Read have upper-case names; a field
// present with an empty value differs from an absent one.
using Record = std::map<std::string, std::string>;

// An ordered list of records, in file order.
class Jar : public std::vector<Record> {
 public:
  using std::vector<Record>::vector;

  // Writes every record in order, the field named `freetext` (any case) as
  // free text after a blank line. Names are right-aligned on their colons and
  // values folded to 78 columns. A record without fields writes nothing.
  // Write errors are not reported.
  void Write(std::ostream& out, std::string_view freetext) const;
};

// Reads records to the end of `in`; free text goes to the field `freetext`
// (upper-cased). Never fails: a read error ends the input, and what was read
// so far is returned.
Jar Read(std::istream& in, std::string_view freetext);

// As Read, and appends to `firstLines` the line number (the first line of the
// stream is 1) of each record's first field, one entry per record of the jar.
Jar Read(std::istream& in, std::string_view freetext, std::vector<int>& firstLines);

// Each field's upper-cased name (the free text's too) to the line where the
// field begins: for a name given twice, its first line.
using FieldLines = std::map<std::string, int>;

// As Read, and appends to `fieldLines` the lines of each record's fields,
// one entry per record of the jar.
Jar Read(std::istream& in, std::string_view freetext, std::vector<FieldLines>& fieldLines);

}  // namespace recordjar
