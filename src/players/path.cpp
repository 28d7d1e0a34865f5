#include "players/path.h"

#include <string>

#include "config/settings.h"

namespace players {

std::filesystem::path Dir() { return std::filesystem::path(config::Server.DataDir) / "players"; }

std::filesystem::path Path(std::string_view account) {
  return Dir() / (std::string(account) + ".ykd");
}

}  // namespace players
