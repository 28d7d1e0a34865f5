#include "server/memory.h"

#include <memory>

#include "config/settings.h"
#include "server/ticker.h"
#include "server/watch.h"
#include "stats/stats.h"

namespace server {

void ReleaseWhenQuiet() {
  // Only the ticker's handler uses it, one tick at a time.
  auto spell = std::make_shared<QuietSpell>();
  Every(config::Server.ReleaseMemory, [spell] {
    if (spell->Begins(CommandsRun())) stats::ReleaseFreeMemory();
  });
}

}  // namespace server
