#include "comms/mssp.h"

#include <chrono>
#include <string>

#include "config/settings.h"
#include "stats/players.h"

namespace comms {
namespace {

// The process's start, as MSSP's UPTIME gives it: seconds since 1970.
const auto started = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();

}  // namespace

telnet::MsspVariables Mssp() {
  const auto& t = config::Telnet;
  telnet::MsspVariables vars = {
      {"NAME", t.Name},
      {"PLAYERS", std::to_string(stats::Len())},
      {"UPTIME", std::to_string(started)},
      {"CODEBASE", "Lodestar"},
      {"PORT", config::Server.Port.Text()},
      {"CONTACT", t.Contact},
      {"WEBSITE", t.Website},
      {"LANGUAGE", t.Language},
      {"LOCATION", t.Location},
      {"GENRE", t.Genre},
      {"FAMILY", "Custom"},
      {"CRAWL DELAY", "-1"},
      {"ANSI", "1"},
      {"UTF-8", "1"},
      {"GMCP", "1"},
      {"MSSP", "1"},
      {"MCCP", "0"},
      {"MXP", "0"},
      {"VT100", "0"},
      {"XTERM 256 COLORS", "0"},
  };
  std::erase_if(vars, [](const auto& v) { return v.second.empty(); });
  return vars;
}

}  // namespace comms
