// The out-of-band messages (GMCP) that commands send beside their text, each
// only to a client that takes it (has::Terminal). Each costs one lookup
// when the player's client takes none.
//
// REQUIRES: the caller holds the lock of the location the player is in.
#pragma once

#include <memory>
#include <string_view>

#include "has/inventory.h"
#include "has/player.h"
#include "has/thing.h"

namespace cmd {

// Room.Info: `where`'s number, id ("ZONE:REF"), name, zone and its exits by
// direction ("n": the number of the location it leads to).
void SendRoomInfo(const std::shared_ptr<has::Thing>& player,
                  const std::shared_ptr<has::Inventory>& where);
// Char.Name: the player's name.
void SendCharName(const std::shared_ptr<has::Thing>& player);
// Comm.Channel.Text: a line of speech the player hears on `channel`;
// `drop` as for the line itself (whenBehind for what others say).
void SendChannelText(has::Player& player, std::string_view channel, std::string_view talker,
                     std::string_view line, has::Drop drop);

}  // namespace cmd
