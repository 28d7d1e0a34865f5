// The lodestar process: configuration first, then (as they arrive) the
// statistics, the zones and the listener, which runs for the life of the process.
#include "attr/thing.h"
#include "config/init.h"
#include "logging/log.h"
#include "zones/zones.h"

int main(int argc, char** argv) {
  config::Init(argc, argv);
  attr::RegisterMarshalers();
  zones::Load();
  LOG("Nothing more to run yet.");
  return 0;
}
