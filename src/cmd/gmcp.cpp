#include "cmd/gmcp.h"

#include <nlohmann/json.hpp>
#include <string>

#include "attr/exits.h"
#include "attr/find.h"
#include "zones/zones.h"

namespace cmd {
namespace {

constexpr std::string_view shortDirections[] = {"n",  "ne", "e",  "se", "s",
                                                "sw", "w",  "nw", "u",  "d"};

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

std::string dump(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json channelText(std::string_view channel, std::string_view talker,
                           std::string_view line) {
  return {{"channel", channel}, {"talker", talker}, {"text", line}};
}

nlohmann::json someone(std::string_view name) { return {{"name", name}, {"fullname", name}}; }

// Sends message `name` with `payload` to each player in `where` but
// `except` whose client takes it; nothing in a crowd.
void sendAround(has::Inventory& where, const std::shared_ptr<has::Thing>& except,
                std::string_view name, const nlohmann::json& payload, has::Drop drop) {
  if (where.Crowded()) return;
  std::string text;
  for (const auto& p : where.EnabledPlayers()) {
    if (p.thing == except) continue;
    auto* terminal = taking(*p.player, name);
    if (!terminal) continue;
    if (text.empty()) text = dump(payload);
    terminal->SendData(name, text, drop);
  }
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
    if (auto to = exits->LeadsTo(d))
      exitsJson[std::string(shortDirections[d])] = number(nameOf(to.get())->ref);
  }
  nlohmann::json doors = nlohmann::json::object();
  for (const auto& n : where->Narratives()) {
    const auto door = attr::FindDoor(n);
    if (door->Found() && door->GetDirection() < std::size(shortDirections)) {
      doors[std::string(shortDirections[door->GetDirection()])] =
          door->Closed() ? "closed" : "open";
    }
  }
  const nlohmann::json info = {
      {"num", number(here->ref)},
      {"id", here->ref},
      {"name", attr::FindName(location)->GetName("Somewhere")},
      {"zone", here->zone},
      {"area", here->zone},
      {"exits", exitsJson},
      {"doors", doors},
  };
  terminal->SendData("Room.Info", dump(info), has::Drop::never);
}

void SendRoomPlayers(const std::shared_ptr<has::Thing>& player,
                     const std::shared_ptr<has::Inventory>& where) {
  auto* terminal = taking(player, "Room.Players");
  if (!terminal) return;
  nlohmann::json players = nlohmann::json::array();
  players.push_back(someone(attr::FindName(player)->GetName("Someone")));
  if (where && !where->Crowded()) {
    for (const auto& p : where->EnabledPlayers()) {
      if (p.thing != player) players.push_back(someone(p.name->GetName("Someone")));
    }
  }
  terminal->SendData("Room.Players", dump(players), has::Drop::never);
}

void SendPlayerArrives(has::Inventory& where, const std::shared_ptr<has::Thing>& player) {
  sendAround(where, player, "Room.AddPlayer", someone(attr::FindName(player)->GetName("Someone")),
             has::Drop::never);
}

void SendPlayerLeaves(has::Inventory& where, const std::shared_ptr<has::Thing>& player) {
  sendAround(where, player, "Room.RemovePlayer", attr::FindName(player)->GetName("Someone"),
             has::Drop::never);
}

void SendWrongDir(const std::shared_ptr<has::Thing>& player, has::Direction d) {
  auto* terminal = taking(player, "Room.WrongDir");
  if (!terminal || d >= std::size(shortDirections)) return;
  terminal->SendData("Room.WrongDir", dump(shortDirections[d]), has::Drop::never);
}

void SendCharName(const std::shared_ptr<has::Thing>& player) {
  auto* terminal = taking(player, "Char.Name");
  if (!terminal) return;
  const auto name = attr::FindName(player)->GetName("Someone");
  terminal->SendData("Char.Name", dump(someone(name)), has::Drop::never);
}

void SendChannelText(has::Player& player, std::string_view channel, std::string_view talker,
                     std::string_view line, has::Drop drop) {
  auto* terminal = taking(player, "Comm.Channel.Text");
  if (!terminal) return;
  terminal->SendData("Comm.Channel.Text", dump(channelText(channel, talker, line)), drop);
}

void SendChannelTextAround(has::Inventory& where, const std::shared_ptr<has::Thing>& talker,
                           std::string_view channel, std::string_view talkerName,
                           std::string_view line) {
  sendAround(where, talker, "Comm.Channel.Text", channelText(channel, talkerName, line),
             has::Drop::whenBehind);
}

}  // namespace cmd
