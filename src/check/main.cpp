// The lodestar-check process: checks a world without serving it. Prints one
// line per problem, the largest templates (or every template) and a
// summary; exits 0 when clean, 1 on errors, 2 when there are warnings only.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "attr/thing.h"
#include "check/check.h"
#include "logging/log.h"
#include "zones/zones.h"

namespace {

// The largest templates shown without --templates.
constexpr std::size_t largeShown = 10;

// Every template in file order when `every`; otherwise the large ones
// (check::Large), largest first, at most largeShown, and how many more there are.
void printTemplates(std::vector<check::TemplateSize> all, bool every) {
  if (!every) {
    std::erase_if(all, [](const check::TemplateSize& t) { return !check::Large(t); });
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.things > b.things; });
  }
  const std::size_t shown = every ? all.size() : std::min(all.size(), largeShown);
  for (std::size_t i = 0; i < shown; ++i) std::cout << check::Format(all[i]) << '\n';
  if (shown < all.size()) {
    std::cout << "... and " << all.size() - shown
              << " more large templates (--templates lists every template).\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Checks a Lodestar world without serving it: loads the configuration and the zones as the "
      "server does and reports every problem.",
      "lodestar-check"};
  std::string config;
  bool log = false;
  bool templates = false;
  app.add_option("config", config,
                 "configuration file, its directory, or NONE (default: data/config.ykd)");
  app.add_flag("--log", log, "also write the server's log to standard error");
  app.add_flag("--templates", templates,
               "list how many things one copy of every template makes, in file order "
               "(without it: the largest ten of those at a hundredth of "
               "Inventory.MaxCopyThings or more)");
  CLI11_PARSE(app, argc, argv);

  logging::WriteToStderr(log);
  attr::RegisterMarshalers();
  const check::Report report = check::Run(config);
  int errors = 0;
  for (const auto& f : report.findings) {
    std::cout << check::Format(f) << '\n';
    if (f.severity == check::Severity::error) ++errors;
  }
  printTemplates(report.templates, templates);
  const auto warnings = static_cast<int>(report.findings.size()) - errors;
  std::cout << report.zones << (report.zones == 1 ? " zone: " : " zones: ");
  if (report.findings.empty()) {
    std::cout << "no problems found.\n";
  } else {
    std::cout << errors << (errors == 1 ? " error, " : " errors, ") << warnings
              << (warnings == 1 ? " warning.\n" : " warnings.\n");
  }
  std::cout.flush();
  zones::Reset();  // cancels the timed actions loading started
  return report.Status();
}
