#include "cmd/handler.h"

#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "attr/find.h"
#include "cmd/socials.h"
#include "cmd/verbs.h"
#include "config/settings.h"
#include "text/unicode.h"

namespace cmd {
namespace {

using Table = std::unordered_map<std::string, Handler>;

void addHandler(Table& t, Handler h, std::initializer_list<std::string_view> words) {
  for (auto w : words) t[text::ToUpper(w)] = h;
}

// Every command word and its handler: the whole command language in one place.
const Table& handlers() {
  static const Table table = [] {
    Table t;
    addHandler(t, blank::process, {""});
    addHandler(t, look::process, {"L", "LOOK"});  // LOOK <thing> and LOOK AT <thing> examine
    addHandler(t, move::process,
               {"N",     "NE",        "E",    "SE",        "S",         "SW",   "W",
                "NW",    "U",         "D",    "NORTH",     "NORTHEAST", "EAST", "SOUTHEAST",
                "SOUTH", "SOUTHWEST", "WEST", "NORTHWEST", "UP",        "DOWN"});
    addHandler(t, go::process, {"GO"});
    addHandler(t, exits::process, {"EXITS"});
    addHandler(t, examine::process, {"X", "EXAM", "EXAMINE"});
    addHandler(t, inventory::process, {"I", "INV", "INVENTORY"});
    addHandler(t, get::process, {"GET"});
    addHandler(t, drop::process, {"DROP"});
    addHandler(t, take::process, {"TAKE"});
    addHandler(t, put::process, {"PUT"});
    addHandler(t, junk::process, {"JUNK"});
    addHandler(t, open::process, {"OPEN"});
    addHandler(t, close::process, {"CLOSE"});
    addHandler(t, read::process, {"READ"});
    addHandler(t, say::process, {"SAY", "\""});
    addHandler(t, sneeze::process, {"SNEEZE"});
    addHandler(t, who::process, {"WHO"});
    addHandler(t, quit::process, {"QUIT"});
    addHandler(t, commands::process, {"COMMANDS"});
    addHandler(t, version::process, {"VERSION"});
    addHandler(t, poof::process, {"$POOF"});
    addHandler(t, act::process, {"$act"});
    addHandler(t, save::process, {"SAVE"});
    addHandler(t, debug::process, {"#DEBUG"});
    addHandler(t, dump::process, {"#DUMP"});
    addHandler(t, reboot::process, {"#REBOOT"});
    addHandler(t, rebootRefused::process, {"$REBOOTREFUSED"});
    addHandler(t, action::process, {"$ACTION"});
    addHandler(t, reset::process, {"$RESET"});
    addHandler(t, cleanup::process, {"$CLEANUP"});
    addHandler(t, help::process, {"HELP"});
    addHandler(t, tell::process, {"TELL", "WHISPER"});
    addHandler(t, emote::process, {"EMOTE", ":"});
    addHandler(t, give::process, {"GIVE"});
    addHandler(t, colour::process, {"COLOUR", "COLOR"});
    addHandler(t, screenReader::process, {"SCREENREADER"});
    addHandler(t, password::process, {"PASSWORD"});
    addHandler(t, react::process, {"$REACT"});
    // Commands.Interact: answered only when it is on (interacting()).
    addHandler(t, ask::process, {"ASK"});
    addHandler(t, talk::process, {"TALK"});
    addHandler(t, lock::process, {"LOCK"});
    addHandler(t, unlock::process, {"UNLOCK"});
    addHandler(t, knock::process, {"KNOCK"});
    return t;
  }();
  return table;
}

// The handlers that are commands only with Commands.Interact or
// Commands.ScreenReader.
bool offered(Handler h) {
  if (h == screenReader::process) return config::Commands.ScreenReader;
  return config::Commands.Interact ||
         (h != ask::process && h != talk::process && h != lock::process && h != unlock::process &&
          h != knock::process);
}

}  // namespace

Handler FindHandler(std::string_view word) {
  const auto& t = handlers();
  auto it = t.find(std::string(word));
  return it == t.end() || !offered(it->second) ? nullptr : it->second;
}

std::vector<std::string> CommandWords() {
  std::vector<std::string> words;
  for (const auto& [w, h] : handlers()) {
    if (offered(h)) words.push_back(w);
  }
  return words;
}

void dispatchHandler(state& s) {
  if (!s.cmd.empty() && s.cmd.front() == '$' && !s.scripting) {
    s.msg.Actor->SendBad("Ehh?");
    return;
  }
  if (Handler h = FindHandler(s.cmd)) {
    h(s);
    return;
  }
  if (OfferVerb(s) || RunSocial(s)) return;
  s.msg.Actor->SendBad("Eh?");
  if (!config::Commands.Hints || s.scripting) return;
  auto player = attr::FindPlayer(s.actor);
  if (player->Found() && !std::exchange(player->GetSession().toldHelp, true)) {
    s.msg.Actor->SendInfo("Type HELP for the list of commands.");
  }
}

void blank::process(state& s) { s.ok = true; }

}  // namespace cmd
