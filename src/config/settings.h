// The process-wide settings groups. Start-up (config::Init) writes them once,
// on the initial thread, before any other thread exists; everything else only
// reads them, so no lock guards them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "recordjar/recordjar.h"

namespace config {

struct ServerGroup {
  std::string Host = "127.0.0.1";
  std::string Port = "4001";
  std::string Greeting;  // terminal escapes already in place of colour markup
  std::chrono::seconds IdleTimeout = std::chrono::minutes(10);  // read and write deadline
  std::int64_t MaxPlayers = 1024;  // connection slots and message buffers; never negative
  bool LogClient = false;
  std::int64_t MaxPerHost = 16;  // connections from one remote address; 0: no limit
  std::int64_t SendBuffer = 80 * 24;  // each connection's socket send buffer, bytes; 0 or less: the system's
  std::string TLSPort = "0";             // TLS listener on Host; 0: none
  std::string TLSCert = "tls-cert.pem";  // PEM certificate chain, relative to DataDir
  std::string TLSKey = "tls-key.pem";    // PEM private key, relative to DataDir
  std::string WebPort = "0";             // web client page and WebSocket on Host; 0: none
  std::vector<std::string> WebOrigins;   // page origins allowed to connect; empty: the same host
  // How often to check for a quiet spell (a whole interval without a
  // command), at whose start the allocator's free memory goes back to the
  // system; zero: never.
  std::chrono::seconds ReleaseMemory = std::chrono::seconds(0);
  // A setting that cannot be read or used stops the start instead of being
  // logged and replaced by a default.
  bool StrictSettings = false;
  std::string DataDir = ".";    // absolute directory of the loaded file; not a key
  bool SetPermissions = false;  // create player and profile files 0660; not a key
};

struct StatsGroup {
  std::chrono::seconds Rate = std::chrono::seconds(10);  // zero disables the statistics line
  bool GC = false;
  std::string MetricsHost = "127.0.0.1";  // address of the metrics endpoint
  std::string MetricsPort = "0";          // port of GET /metrics; "0" turns it off
};

// The largest Inventory.MaxDepth: walks over containment recurse this deep.
inline constexpr std::int64_t maxDepthLimit = 1000;

struct InventoryGroup {
  std::int64_t Compact = 4;     // spare capacity at which a contents list is rebuilt
  std::int64_t CrowdSize = 10;  // more players than this make a location crowded
  std::int64_t MaxDepth = 64;   // deepest nesting of Things in containers; 1 to maxDepthLimit
  // Zone loading's bounds, at least 1: the Things one placed copy of a
  // template may make, and the Things all placed copies may make together.
  std::int64_t MaxCopyThings = 100'000;
  std::int64_t MaxWorldThings = 5'000'000;
};

struct LoginGroup {
  std::int64_t AccountLength = 10;   // bytes
  std::int64_t PasswordLength = 10;  // bytes
  std::int64_t SaltLength = 32;      // bytes
  std::chrono::seconds FailDelay = std::chrono::seconds(1);  // first pause after a failed login
  std::int64_t AccountsPerHour = 0;  // new accounts one address may create an hour; 0: no limit
  bool Takeover = false;  // a login to an account in the game may take its session over
  bool Resume = false;    // the player file keeps the location; entering goes back there
  std::string Welcome;    // a line sent after the welcome of a login or a new account
};

struct DebugGroup {
  bool LongLog = false;
  bool Panic = false;
  bool AllowDump = false;
  bool AllowDebug = false;
  bool AllowReboot = false;
  bool Events = false;
  bool Things = false;
  // Account hashes of the operators, upper-cased and sorted as KeywordList
  // gives them: compare them with the upper-cased hash.
  std::vector<std::string> Operators;
};

// Limits on what players say to each other.
struct ChatGroup {
  std::int64_t TellRate = 0;  // TELLs one player may send a minute; 0 or less: no limit
};

// How players name Things.
struct NamingGroup {
  bool NameWords = false;  // the words of a Thing's name describe it, as its adjectives do
  bool Self = false;  // ME and SELF name the actor; examining yourself shows you as others see you
};

// Telnet negotiation, and what MSSP tells listing sites (an empty value is
// not sent).
struct TelnetGroup {
  bool Negotiate = false;
  std::string Name = "Lodestar";
  std::string Contact;
  std::string Website;
  std::string Language = "English";
  std::string Location;
  std::string Genre;
};

extern ServerGroup Server;
extern StatsGroup Stats;
extern InventoryGroup Inventory;
extern LoginGroup Login;
extern DebugGroup Debug;
extern TelnetGroup Telnet;
extern ChatGroup Chat;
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

}  // namespace config
