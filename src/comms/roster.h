// Every live client and their count, so the server can reach them all when it
// stops or hands its connections over, and learn when none is left.
// Thread-safe.
#pragma once

#include <memory>
#include <vector>

#include "comms/comms.h"
#include "comms/control.h"

namespace comms {

class Client;

// Counts `c` in (and tells the watch) and out again.
void enroll(const std::shared_ptr<Client>& c, Kind kind);
void withdraw(const Client* c, Kind kind);
std::vector<std::shared_ptr<Client>> everyone();

// Keeps a connection released for the next process, for TakeHandedOver.
void keepHanded(Handed h);

}  // namespace comms
