// Whether files created in a directory can be given the mode 0660.
#pragma once

#include <string>
#include <string_view>

namespace config {

struct CheckResult {
  bool ok = false;
  std::string error;  // empty when ok
};

// Creates the probe file "check.tmp" in `dir`, sets its mode to 0660 and reads
// it back; ok only when the mode reads 0660. The probe is always removed
// again. A failing step gives its error text, a mode that would not stick
// "Cannot set permissions to 0660: 0MODE".
CheckResult filesystemCheck(std::string_view dir);

}  // namespace config
