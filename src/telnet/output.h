// Output for a telnet client: framing, IAC doubling, and text without colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telnet {

// IAC SB `option` `body` IAC SE, with every 255 of the body doubled.
std::string Framed(std::uint8_t option, std::string_view body);
// `data` with every 255 doubled, as data goes to a telnet client.
std::string DoubledIAC(std::string_view data);
// `text` without its terminal control sequences (ESC [ ... and a final byte).
std::string WithoutColour(std::string_view text);

}  // namespace telnet
