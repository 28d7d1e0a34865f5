// The out-of-band messages (GMCP) that commands send beside their text, each
// only to a client that takes it (has::Terminal). Each costs one lookup
// when the player's client takes none.
//
// REQUIRES: the caller holds the lock of the location the player is in (of
// `where` for the messages to everyone there).
#pragma once

#include <memory>
#include <string_view>

#include "has/exits.h"
#include "has/inventory.h"
#include "has/player.h"
#include "has/thing.h"

namespace cmd {

// Room.Info: `where`'s number, id ("ZONE:REF"), name, zone, its exits by
// direction ("n": the number of the location it leads to) and the state of
// its doors by direction ("open" or "closed").
void SendRoomInfo(const std::shared_ptr<has::Thing>& player,
                  const std::shared_ptr<has::Inventory>& where);
// Room.Players: the player and the others in `where` whom LOOK names (none
// in a crowd), each as name and fullname.
void SendRoomPlayers(const std::shared_ptr<has::Thing>& player,
                     const std::shared_ptr<has::Inventory>& where);
// Room.AddPlayer (name and fullname) or Room.RemovePlayer (the name) to
// each player in `where` but `player` as `player` arrives or leaves; nothing
// in a crowd, whose observers are told nothing.
void SendPlayerArrives(has::Inventory& where, const std::shared_ptr<has::Thing>& player);
void SendPlayerLeaves(has::Inventory& where, const std::shared_ptr<has::Thing>& player);
// Room.WrongDir: the direction ("ne") the player tried where there is no exit.
void SendWrongDir(const std::shared_ptr<has::Thing>& player, has::Direction d);
// Char.Name: the player's name.
void SendCharName(const std::shared_ptr<has::Thing>& player);
// Comm.Channel.Text: a line of speech the player hears on `channel`;
// `drop` as for the line itself (whenBehind for what others say).
void SendChannelText(has::Player& player, std::string_view channel, std::string_view talker,
                     std::string_view line, has::Drop drop);
// Comm.Channel.Text of `line` to each player in `where` but `talker`, as
// what others say (droppable); nothing in a crowd.
void SendChannelTextAround(has::Inventory& where, const std::shared_ptr<has::Thing>& talker,
                           std::string_view channel, std::string_view talkerName,
                           std::string_view line);

}  // namespace cmd
