#include "frontend/stale_saves.h"

#include <filesystem>
#include <system_error>

#include "cmd/player_file.h"
#include "config/settings.h"
#include "logging/log.h"

namespace frontend {

void RemoveStaleSaves() {
  namespace fs = std::filesystem;
  cmd::CompleteInterruptedSaves();
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(config::Server.DataDir) / "players", ec), end;
       !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    if (!name.ends_with(".tmp")) continue;
    std::error_code removed;
    fs::remove(it->path(), removed);
    if (removed) {
      LOG("Error removing stale temporary player file: {}: {}", name, removed.message());
    } else {
      LOG("Removed stale temporary player file: {}", name);
    }
  }
}

}  // namespace frontend
