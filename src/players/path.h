// Where player files live: one per account, named by the account hash, in
// the players directory under Server.DataDir.
#pragma once

#include <filesystem>
#include <string_view>

namespace players {

// DataDir/players: every player file and its temporaries.
std::filesystem::path Dir();

// DataDir/players/ACCOUNT.ykd: the player file of the account hash `account`.
std::filesystem::path Path(std::string_view account);

}  // namespace players
