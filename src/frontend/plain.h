// Plain mode for a screen reader in the dialogue, and its setting on the
// character: what the player file says, else Players.ScreenReader, and on
// whenever the client reports a screen reader (MTTS).
#pragma once

#include <string_view>

#include "frontend/stages.h"
#include "recordjar/recordjar.h"

namespace frontend {

// Whether the dialogue's text is made plain: the character's setting once
// there is one; before, the client's report or Players.ScreenReader.
bool PlainMode(const Frontend::state& f);

// Sets the character's plain mode from its `account` record (SCREENREADER
// ON or OFF), Players.ScreenReader when it says neither or for a new account
// (nullptr); on when the client reports a screen reader.
void TakeScreenReader(Frontend::state& f, const recordjar::Record* account);

// The greeting for `f`: Players.PlainGreeting in plain mode when set, else
// Server.Greeting (made plain on its way out in plain mode).
std::string_view Greeting(const Frontend::state& f);

}  // namespace frontend
