// The lodestar process: configuration first, then everything sized or filled
// from it, the statistics, the zones and the listener (or, after a reboot,
// the listener and connections of the previous process); then the pool runs
// until an orderly shutdown stops it. Started as a reboot's check, it only
// checks.
#include <cstdlib>

#include "attr/thing.h"
#include "cmd/help.h"
#include "cmd/hooks.h"
#include "cmd/socials.h"
#include "cmd/state.h"
#include "comms/comms.h"
#include "config/init.h"
#include "config/settings.h"
#include "event/queue.h"
#include "exec/pool.h"
#include "message/pool.h"
#include "players/write.h"
#include "server/memory.h"
#include "server/notify.h"
#include "server/reboot.h"
#include "server/reboot_check.h"
#include "server/shutdown.h"
#include "server/ticker.h"
#include "server/watch.h"
#include "stats/stats.h"
#include "zones/zones.h"

int main(int argc, char** argv) {
  if (const auto checked = server::RunRebootCheck(argc, argv)) return *checked;
  server::BlockSignals();
  server::RememberCommandLine(argc, argv);
  config::Init(argc, argv);
  message::InitPool(config::Server.MaxPlayers, static_cast<unsigned>(exec::Workers()));
  event::SetScript(cmd::Script);
  cmd::SetRebootHook(server::Reboot);
  attr::RegisterMarshalers();
  server::Watch();

  // Connections, pending events and the statistics timer itself.
  stats::SetTaskCounter([] { return comms::Connections() + event::Pending() + 1; });
  stats::Start(server::Every);
  server::ReleaseWhenQuiet();
  server::HandleSignals();
  zones::Load();
  players::RemoveStaleSaves();
  cmd::LoadHelp();
  cmd::LoadSocials();
  if (!server::TakeBack() && !comms::Listen(config::Server.Host, config::Server.Port.Text())) {
    return EXIT_FAILURE;
  }
  server::ServeMetrics();
  server::NotifyReady();
  exec::Run();
  return EXIT_SUCCESS;
}
