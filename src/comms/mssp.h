// What MSSP tells a listing site's crawler about this server.
#pragma once

#include <cstdint>

#include "telnet/session.h"

namespace comms {

// NAME, PLAYERS, UPTIME, the ports, the categories and the operator's
// details from the settings, the world's size counted as it stands (AREAS,
// ROOMS, OBJECTS, HELPFILES) and the protocols spoken; empty settings are
// left out.
telnet::MsspVariables Mssp();

// The TLS listener accepts on `port`: MSSP names it as TLS and as SSL.
void AdvertiseTls(std::uint16_t port);

}  // namespace comms
