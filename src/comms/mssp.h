// What MSSP tells a listing site's crawler about this server.
#pragma once

#include "telnet/session.h"

namespace comms {

// NAME, PLAYERS, UPTIME, CODEBASE, PORT and the other variables crawlers
// read, from the settings and the list of players; empty settings are left out.
telnet::MsspVariables Mssp();

}  // namespace comms
