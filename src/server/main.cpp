// The lodestar process: configuration first, then everything sized or filled
// from it, the statistics, the zones and the listener, which runs for the
// life of the process.
#include "attr/thing.h"
#include "cmd/help.h"
#include "cmd/state.h"
#include "comms/comms.h"
#include "config/init.h"
#include "config/settings.h"
#include "event/pool.h"
#include "event/queue.h"
#include "frontend/stale_saves.h"
#include "message/pool.h"
#include "server/ticker.h"
#include "stats/stats.h"
#include "zones/zones.h"

int main(int argc, char** argv) {
  config::Init(argc, argv);
  message::InitPool(config::Server.MaxPlayers, static_cast<unsigned>(event::Workers()));
  event::SetScript(cmd::Script);
  attr::RegisterMarshalers();

  // Connections, pending events and the statistics timer itself.
  stats::SetTaskCounter([] { return comms::Connections() + event::Pending() + 1; });
  stats::Start(server::Every);
  zones::Load();
  frontend::RemoveStaleSaves();
  cmd::LoadHelp();
  comms::Listen(config::Server.Host, config::Server.Port);
  return 0;
}
