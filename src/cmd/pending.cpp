// Scaffolding while the commands are written: a weak definition for each
// handler answers like an unknown word until its real file defines it.
// Removed once every command exists.
#include "cmd/handler.h"

namespace cmd {

[[gnu::weak]] void look::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void move::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void examine::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void inventory::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void get::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void drop::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void take::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void put::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void junk::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void open::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void close::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void read::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void say::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void sneeze::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void who::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void quit::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void commands::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void version::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void poof::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void act::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void save::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void debug::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void dump::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void action::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void reset::process(state& s) { s.msg.Actor->SendBad("Eh?"); }
[[gnu::weak]] void cleanup::process(state& s) { s.msg.Actor->SendBad("Eh?"); }

}  // namespace cmd
