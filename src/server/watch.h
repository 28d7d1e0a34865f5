// What the process counts for an operator to watch, and the HTTP endpoint
// that serves it in the Prometheus text format (GET /metrics).
#pragma once

#include <cstdint>
#include <string>

namespace server {

// Registers every metric and installs the command processor's hooks. Call
// once at start-up, before any command runs.
void Watch();

// Commands run since start-up (scripted ones included), as counted by the
// commands metric. REQUIRES: Watch() has run.
std::uint64_t CommandsRun();

// The metrics as Prometheus text.
std::string MetricsText();

// When Stats.MetricsPort is not 0: listens on Stats.MetricsHost and answers
// GET /metrics on exec::Context() (metrics_http.cpp), logging "Accepting
// metrics connections on: %s". A failure to set it up is logged as for the
// game's listener and the server runs without it.
void ServeMetrics();

}  // namespace server
