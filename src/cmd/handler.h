// Every command handler, one type per command with one operation, and the
// table from command words to handlers (handler.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmd/state.h"

namespace cmd {

using Handler = void (*)(state&);

// The handler registered for the upper-case `word`; nullptr when none.
Handler FindHandler(std::string_view word);
// Every registered command word, in no particular order.
std::vector<std::string> CommandWords();

// Runs the handler for s.cmd, or else the social of that word (socials.h),
// refusing "$" words typed by a player ("Ehh?") and unknown words ("Eh?",
// with Commands.Hints followed the first time in a session by a pointer to
// HELP).
void dispatchHandler(state& s);

#define LODESTAR_HANDLER(name)     \
  struct name {                    \
    static void process(state& s); \
  }

LODESTAR_HANDLER(blank);  // the empty word: does nothing and succeeds
LODESTAR_HANDLER(look);
LODESTAR_HANDLER(move);
LODESTAR_HANDLER(go);
LODESTAR_HANDLER(exits);
LODESTAR_HANDLER(examine);
LODESTAR_HANDLER(inventory);
LODESTAR_HANDLER(get);
LODESTAR_HANDLER(drop);
LODESTAR_HANDLER(take);
LODESTAR_HANDLER(put);
LODESTAR_HANDLER(junk);
LODESTAR_HANDLER(open);
LODESTAR_HANDLER(close);
LODESTAR_HANDLER(read);
LODESTAR_HANDLER(say);
LODESTAR_HANDLER(sneeze);
LODESTAR_HANDLER(who);
LODESTAR_HANDLER(quit);
LODESTAR_HANDLER(commands);
LODESTAR_HANDLER(version);
LODESTAR_HANDLER(poof);
LODESTAR_HANDLER(act);
LODESTAR_HANDLER(save);
LODESTAR_HANDLER(debug);
LODESTAR_HANDLER(dump);
LODESTAR_HANDLER(reboot);
LODESTAR_HANDLER(rebootRefused);
LODESTAR_HANDLER(action);
LODESTAR_HANDLER(reset);
LODESTAR_HANDLER(cleanup);
LODESTAR_HANDLER(help);
LODESTAR_HANDLER(tell);
LODESTAR_HANDLER(emote);
LODESTAR_HANDLER(give);
LODESTAR_HANDLER(colour);
LODESTAR_HANDLER(screenReader);
LODESTAR_HANDLER(password);
LODESTAR_HANDLER(ask);
LODESTAR_HANDLER(talk);
LODESTAR_HANDLER(lock);
LODESTAR_HANDLER(unlock);
LODESTAR_HANDLER(knock);
LODESTAR_HANDLER(react);

#undef LODESTAR_HANDLER

}  // namespace cmd
