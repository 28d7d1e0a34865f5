// The telnet bytes: commands (RFC 854, 885) and the options this server
// speaks (RFC 857, 858, 1091, 1073, 2066; MSSP, MCCP2, GMCP).
#pragma once

#include <cstdint>

namespace telnet {

inline constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250,
                              GA = 249, NOP = 241, SE = 240, EOR = 239;

inline constexpr std::uint8_t optECHO = 1, optSGA = 3, optTTYPE = 24, optEOR = 25, optNAWS = 31,
                              optCHARSET = 42, optMSSP = 70, optCOMPRESS2 = 86, optGMCP = 201;

}  // namespace telnet
