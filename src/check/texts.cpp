// The checks of free text that the record jar read as fields: in zone
// descriptions and in the help texts.
#include <fmt/format.h>

#include "attr/thing.h"
#include "check/internal.h"
#include "cmd/help.h"
#include "logging/log.h"

namespace check {

// A line with a name part always leaves the free text, as the format says;
// one whose name nothing reads was meant as text nearly every time.
void CheckTextAsField(const Source& source, std::vector<Finding>& findings) {
  for (std::size_t i = 0; i < source.jar.size(); ++i) {
    if (i == 0 && source.jar[i].contains("ZONE")) continue;  // the header
    const auto& at = source.fieldLines[i];
    const auto text = at.find(std::string(freeText));
    if (text == at.end()) continue;
    for (const auto& [field, line] : at) {
      if (line <= text->second || attr::ReadsField(field)) continue;
      findings.push_back(About(
          source, i, Severity::warning,
          fmt::format("line {} of the description is read as a field {}, which nothing reads: the "
                      "description stops before it (a line of text must not begin with a word and "
                      "a colon)",
                      line, field)));
    }
  }
}

void CheckHelp(std::vector<Finding>& findings) {
  const logging::Capture quiet;  // the problems come back as findings
  for (auto& p : cmd::LoadHelp()) {
    Finding f;
    f.file = "help.ykd";
    f.ordinal = p.record;
    f.line = p.line;
    f.ref = std::move(p.topic);
    f.severity = Severity::warning;
    f.text = std::move(p.text);
    findings.push_back(std::move(f));
  }
}

}  // namespace check
