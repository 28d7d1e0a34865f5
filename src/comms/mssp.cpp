#include "comms/mssp.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "attr/find.h"
#include "cmd/help.h"
#include "config/settings.h"
#include "stats/players.h"
#include "zones/zones.h"

namespace comms {
namespace {

// The process's start, as MSSP's UPTIME gives it: seconds since 1970.
const auto started = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();

std::atomic<std::uint16_t> tlsPort{0};

// The Things in play in `inv` and in everything in it, narratives and what
// players carry included; players and what is out of play are not counted.
// REQUIRES: the lock of inv's outermost inventory is held.
std::size_t objects(const has::Inventory& inv) {
  const auto narratives = inv.Narratives();
  std::size_t n = narratives.size() + inv.Items().size() - inv.EnabledPlayers().size();
  for (const auto& thing : narratives) n += objects(*attr::FindInventory(thing));
  for (const auto& thing : inv.Items()) n += objects(*attr::FindInventory(thing));
  return n;
}

struct census {
  std::size_t areas = 0, rooms = 0, objects = 0;
};

// The loaded world as it stands, each location counted under its lock.
census count() {
  census c;
  for (const auto& [ref, zone] : zones::Zones()) {
    if (zone.locations.empty()) continue;
    ++c.areas;
    for (const auto& [lref, location] : zone.locations) {
      ++c.rooms;
      const auto inv = attr::FindInventory(location.thing);
      inv->Lock();
      c.objects += objects(*inv);
      inv->Unlock();
    }
  }
  return c;
}

}  // namespace

void AdvertiseTls(std::uint16_t port) { tlsPort.store(port, std::memory_order_relaxed); }

telnet::MsspVariables Mssp() {
  const auto& t = config::Telnet;
  const auto world = count();
  const auto tls = tlsPort.load(std::memory_order_relaxed);
  const auto secure = tls == 0 ? std::string() : std::to_string(tls);
  telnet::MsspVariables vars = {
      {"NAME", t.Name},
      {"PLAYERS", std::to_string(stats::Len())},
      {"UPTIME", std::to_string(started)},
      {"CRAWL DELAY", "-1"},
      {"HOSTNAME", t.Hostname},
      {"PORT", config::Server.Port.Text()},
      {"TLS", secure},
      {"SSL", secure},
      {"CODEBASE", "Lodestar"},
      {"CONTACT", t.Contact},
      {"WEBSITE", t.Website},
      {"LANGUAGE", t.Language},
      {"LOCATION", t.Location},
      {"FAMILY", "Custom"},
      {"GENRE", t.Genre},
      {"GAMEPLAY", t.Gameplay},
      {"AREAS", std::to_string(world.areas)},
      {"ROOMS", std::to_string(world.rooms)},
      {"OBJECTS", std::to_string(world.objects)},
      {"HELPFILES", std::to_string(cmd::HelpTopics())},
      {"ANSI", "1"},
      {"UTF-8", "1"},
      {"GMCP", "1"},
      {"MSSP", "1"},
      {"MCCP", t.Compress ? "1" : "0"},
      {"MCP", "0"},
      {"MSDP", "0"},
      {"MSP", "0"},
      {"MXP", "0"},
      {"PUEBLO", "0"},
      {"VT100", "0"},
      {"XTERM 256 COLORS", "0"},
      {"XTERM TRUE COLORS", "0"},
  };
  std::erase_if(vars, [](const auto& v) { return v.second.empty(); });
  return vars;
}

}  // namespace comms
