#include "cmd/gmcp.h"

#include <nlohmann/json.hpp>
#include <string>

#include "attr/exits.h"
#include "attr/find.h"
#include "zones/zones.h"

namespace cmd {
namespace {

constexpr std::string_view shortDirections[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "u", "d"};

has::Terminal* taking(has::Player& player, std::string_view message) {
  auto* t = player.GetTerminal();
  return t && t->Takes(message) ? t : nullptr;
}

has::Terminal* taking(const std::shared_ptr<has::Thing>& player, std::string_view message) {
  return taking(*attr::FindPlayer(player), message);
}

// A number for `id` that stays the same from one run to the next (FNV-1a,
// 31 bits): what mappers key rooms by.
std::int64_t number(std::string_view id) {
  std::uint32_t h = 2166136261u;
  for (const char c : id) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h & 0x7fffffff;
}

}  // namespace

void SendRoomInfo(const std::shared_ptr<has::Thing>& player,
                  const std::shared_ptr<has::Inventory>& where) {
  auto* terminal = taking(player, "Room.Info");
  if (!terminal || !where) return;
  const auto location = where->Parent();
  const auto exits = attr::FindExits(location);
  static const zones::PlaceName unnamed;
  const auto nameOf = [](const has::Inventory* inv) {
    const auto* name = zones::NameOf(inv);
    return name ? name : &unnamed;
  };
  const auto* here = nameOf(where.get());
  nlohmann::json exitsJson = nlohmann::json::object();
  for (has::Direction d = 0; d < std::size(shortDirections); ++d) {
    if (auto to = exits->LeadsTo(d)) exitsJson[std::string(shortDirections[d])] = number(nameOf(to.get())->ref);
  }
  const nlohmann::json info = {
      {"num", number(here->ref)},
      {"id", here->ref},
      {"name", attr::FindName(location)->GetName("Somewhere")},
      {"zone", here->zone},
      {"area", here->zone},
      {"exits", exitsJson},
  };
  terminal->SendData("Room.Info",
                     info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                     has::Drop::never);
}

void SendCharName(const std::shared_ptr<has::Thing>& player) {
  auto* terminal = taking(player, "Char.Name");
  if (!terminal) return;
  const auto name = attr::FindName(player)->GetName("Someone");
  const nlohmann::json j = {{"name", name}, {"fullname", name}};
  terminal->SendData("Char.Name", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                     has::Drop::never);
}

void SendChannelText(has::Player& player, std::string_view channel, std::string_view talker,
                     std::string_view line, has::Drop drop) {
  auto* terminal = taking(player, "Comm.Channel.Text");
  if (!terminal) return;
  const nlohmann::json j = {{"channel", channel}, {"talker", talker}, {"text", line}};
  terminal->SendData("Comm.Channel.Text",
                     j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), drop);
}

}  // namespace cmd
