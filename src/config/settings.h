// The process-wide settings groups. Start-up (config::Init) writes them once,
// on the initial thread, before any other thread exists; everything else only
// reads them, so no lock guards them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "recordjar/recordjar.h"

namespace config {

// A TCP port number. Read from the file as a number from 0 to 65535 or the
// name of a TCP service the system knows.
struct Port {
  std::uint16_t number = 0;

  // Whether a listener on this port is switched off: 0 for the TLS, web and
  // metrics listeners. (The game's own listener binds any free port on 0.)
  bool Off() const { return number == 0; }
  // The number as the resolver takes it.
  std::string Text() const { return std::to_string(number); }
  bool operator==(const Port&) const = default;
};

// The groups' fields that are keys get their built-in defaults from the
// table of settings in settings.cpp when a group is made (the `{}` below
// only keeps a field without a row from being left unset); see the table for
// each key's default, bounds and meaning.

struct ServerGroup {
  ServerGroup();
  std::string Host;
  config::Port Port;
  std::string Greeting;                // terminal escapes already in place of colour markup
  std::chrono::seconds IdleTimeout{};  // read and write deadline
  std::int64_t MaxPlayers{};           // connection slots and message buffers; never negative
  bool LogClient{};
  std::int64_t MaxPerHost{};  // connections from one remote address; 0: no limit
  std::int64_t
      SendBuffer{};      // each connection's socket send buffer, bytes; 0 or less: the system's
  config::Port TLSPort;  // TLS listener on Host; Off(): none
  std::string TLSCert;   // PEM certificate chain, relative to DataDir
  std::string TLSKey;    // PEM private key, relative to DataDir
  config::Port WebPort;  // web client page and WebSocket on Host; Off(): none
  std::vector<std::string> WebOrigins;  // page origins allowed to connect; empty: the server's own
  std::int64_t HandshakesPerHost{};     // handshakes under way from one address; 0: no limit
  // How often to check for a quiet spell (a whole interval without a
  // command), at whose start the allocator's free memory goes back to the
  // system; zero: never.
  std::chrono::seconds ReleaseMemory{};
  // A setting that cannot be read or used stops the start instead of being
  // logged and replaced by a default.
  bool StrictSettings{};
  std::string DataDir = ".";    // absolute directory of the loaded file; not a key
  bool SetPermissions = false;  // create player and profile files 0660; not a key
};

struct StatsGroup {
  StatsGroup();
  std::chrono::seconds Rate{};  // zero disables the statistics line
  bool GC{};
  std::string MetricsHost;  // address of the metrics endpoint
  Port MetricsPort;         // port of GET /metrics; Off(): none
};

struct InventoryGroup {
  InventoryGroup();
  std::int64_t Compact{};    // spare capacity at which a contents list is rebuilt
  std::int64_t CrowdSize{};  // more players than this make a location crowded
  std::int64_t MaxDepth{};   // deepest nesting of Things in containers; 1 to maxDepthLimit
  // Zone loading's bounds, at least 1: the Things one placed copy of a
  // template may make, and the Things all placed copies may make together.
  std::int64_t MaxCopyThings{};
  std::int64_t MaxWorldThings{};
};

// The largest Inventory.MaxDepth: walks over containment recurse this deep.
inline constexpr std::int64_t maxDepthLimit = 1000;

struct LoginGroup {
  LoginGroup();
  std::int64_t AccountLength{};      // bytes
  std::int64_t PasswordLength{};     // bytes
  std::int64_t SaltLength{};         // bytes
  std::chrono::seconds FailDelay{};  // first pause after a failed login
  std::int64_t AccountsPerHour{};    // new accounts one address may create an hour; 0: no limit
  bool Takeover{};                   // a login to an account in the game may take its session over
  bool Resume{};                     // the player file keeps the location; entering goes back there
  std::string Welcome;               // a line sent after the welcome of a login or a new account
};

struct DebugGroup {
  DebugGroup();
  bool LongLog{};
  bool JournalLog{};  // no date and time in the log when standard error is the journal
  bool Panic{};
  bool AllowDump{};
  bool AllowDebug{};
  bool AllowReboot{};
  bool Events{};
  bool Things{};
  // Account hashes of the operators, upper-cased and sorted as KeywordList
  // gives them: compare them with the upper-cased hash.
  std::vector<std::string> Operators;
};

// Limits on what players say to each other.
struct ChatGroup {
  ChatGroup();
  std::int64_t TellRate{};  // TELLs one player may send a minute; 0 or less: no limit
};

// The values listing sites accept for MSSP's GENRE and GAMEPLAY.
inline constexpr std::string_view msspGenres[] = {"Adult",  "Fantasy", "Historical",     "Horror",
                                                  "Modern", "None",    "Science Fiction"};
inline constexpr std::string_view msspGameplays[] = {
    "Adventure",   "Educational",          "Hack and Slash",
    "None",        "Player versus Player", "Player versus Environment",
    "Roleplaying", "Simulation",           "Social",
    "Strategy"};

// What the commands offer beyond their plain forms.
struct CommandsGroup {
  CommandsGroup();
  // GET, DROP, PUT, TAKE and JUNK take ALL, a count ("3 HERRING") or the
  // n-th of a name ("2.HERRING"); GET <item> FROM <container> takes out.
  bool Several{};
  // A name not found but held by a container in reach says where it is; the
  // first "Eh?" of a session says to type HELP.
  bool Hints{};
  // QUIT says of each world object that it goes back where it belongs,
  // instead of that the player junks it.
  bool QuitGoesBack{};
  // ASK, TALK, LOCK, UNLOCK and KNOCK are commands, and COMMANDS says that
  // things may have verbs of their own.
  bool Interact{};
  // SCREENREADER is a command: each player switches plain mode.
  bool ScreenReader{};
};

// Plain text for players whose screen reader reads the output aloud.
struct PlayersGroup {
  PlayersGroup();
  bool ScreenReader{};        // plain mode for a player whose file does not say
  std::string PlainGreeting;  // the greeting in plain mode; empty: the greeting made plain
};

// How players name Things.
struct NamingGroup {
  NamingGroup();
  bool NameWords{};  // the words of a Thing's name describe it, as its adjectives do
  bool Self{};       // ME and SELF name the actor; examining yourself shows you as others see you
};

// Telnet negotiation, and what MSSP tells listing sites (an empty value is
// not sent).
struct TelnetGroup {
  TelnetGroup();
  bool Negotiate{};
  bool Compress{};  // offer MCCP2 on plain TCP connections (with Negotiate)
  std::string Name;
  std::string Contact;
  std::string Website;
  std::string Language;
  std::string Location;
  std::string Genre;     // one of msspGenres, or empty
  std::string Gameplay;  // one of msspGameplays, or empty
  std::string Hostname;  // the name crawlers and players connect to
};

extern ServerGroup Server;
extern StatsGroup Stats;
extern InventoryGroup Inventory;
extern LoginGroup Login;
extern DebugGroup Debug;
extern TelnetGroup Telnet;
extern ChatGroup Chat;
extern CommandsGroup Commands;
extern PlayersGroup Players;
extern NamingGroup Naming;

// Applies every field of `record` to the settings through the key table;
// names are compared upper-cased. Returns the problems, each also logged: a
// field not in the table ("Unknown setting NAME: value", ignored); a value
// its codec cannot read (the codec logs it and gives its default; then
// "Setting NAME: cannot read \"value\": expected ..."); a value that reads
// but cannot be used ("Setting NAME: cannot use \"value\": expected ...",
// kept, or replaced by the default where it would break the server).
std::vector<std::string> Apply(const recordjar::Record& record);

// Applies the first record of `jar`; later records are ignored. An empty
// jar changes nothing.
std::vector<std::string> Apply(const recordjar::Jar& jar);

// One key of the table of settings, as the configuration file and the
// README write it.
struct KeyInfo {
  std::string key;  // "Group.Key", letter case as documented
  std::string doc;  // one line: what the key does
  // Whether `raw`, read as this key's value, gives the built-in default.
  std::function<bool(std::string_view raw)> isDefault;
};

// Every key, in the table's order.
std::vector<KeyInfo> Keys();

}  // namespace config
