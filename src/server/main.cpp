// The lodestar process: configuration first, then (as they arrive) the
// statistics, the zones and the listener, which runs for the life of the process.
#include "config/init.h"
#include "logging/log.h"

int main(int argc, char** argv) {
  config::Init(argc, argv);
  LOG("Nothing more to run yet.");
  return 0;
}
