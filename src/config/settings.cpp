#include "config/settings.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "logging/log.h"
#include "recordjar/decode.h"
#include "text/text.h"
#include "text/unicode.h"

namespace config {

ServerGroup Server;
StatsGroup Stats;
InventoryGroup Inventory;
LoginGroup Login;
DebugGroup Debug;
TelnetGroup Telnet;

namespace {

namespace decode = recordjar::decode;

// A negative number of slots cannot size the connection slots or the buffer
// pool. Like any other bad value it must not stop the server, and zero slots
// would start a server nobody can enter, so the default is used instead.
void setMaxPlayers(std::string_view raw) {
  const std::int64_t n = decode::Integer(raw);
  if (n < 0) {
    const std::int64_t fallback = ServerGroup{}.MaxPlayers;
    LOG("Server.MaxPlayers cannot be negative: {}, using default: {}", n, fallback);
    Server.MaxPlayers = fallback;
    return;
  }
  Server.MaxPlayers = n;
}

// A depth below 1 would let nothing hold anything, and a very deep one would
// let nesting exhaust the stack of the walks over containment.
void setMaxDepth(std::string_view raw) {
  const std::int64_t n = decode::Integer(raw);
  if (n < 1 || n > maxDepthLimit) {
    const std::int64_t fallback = InventoryGroup{}.MaxDepth;
    LOG("Inventory.MaxDepth must be from 1 to {}: {}, using default: {}", maxDepthLimit, n,
        fallback);
    Inventory.MaxDepth = fallback;
    return;
  }
  Inventory.MaxDepth = n;
}

// The reader keeps a line named like the free-text field as free text, its
// name and colon included, so "Server.Greeting: Hello" arrives whole; the
// field form means only the text after the colon.
std::string greeting(std::string_view raw) {
  constexpr std::string_view fieldName = "SERVER.GREETING:";
  std::string g = decode::Bytes(raw);
  if (text::ToUpper(std::string_view(g).substr(0, fieldName.size())) == fieldName) {
    g = decode::Bytes(text::TrimSpace(std::string_view(g).substr(fieldName.size())));
  }
  return text::Colorize(g);
}

// Words separated by white space, as given.
std::vector<std::string> words(std::string_view raw) {
  std::vector<std::string> out;
  std::string w;
  for (const char c : decode::String(raw) + " ") {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!w.empty()) out.push_back(std::exchange(w, {}));
    } else {
      w += c;
    }
  }
  return out;
}

struct Key {
  std::string_view name;  // upper case
  void (*apply)(std::string_view raw);
};

constexpr std::array keys = {
    Key{"SERVER.HOST", [](std::string_view r) { Server.Host = decode::String(r); }},
    Key{"SERVER.PORT", [](std::string_view r) { Server.Port = decode::String(r); }},
    Key{"SERVER.GREETING", [](std::string_view r) { Server.Greeting = greeting(r); }},
    Key{"SERVER.IDLETIMEOUT", [](std::string_view r) { Server.IdleTimeout = decode::Duration(r); }},
    Key{"SERVER.MAXPLAYERS", setMaxPlayers},
    Key{"SERVER.LOGCLIENT", [](std::string_view r) { Server.LogClient = decode::Boolean(r); }},
    Key{"SERVER.MAXPERHOST", [](std::string_view r) { Server.MaxPerHost = decode::Integer(r); }},
    Key{"SERVER.SENDBUFFER", [](std::string_view r) { Server.SendBuffer = decode::Integer(r); }},
    Key{"SERVER.TLSPORT", [](std::string_view r) { Server.TLSPort = decode::String(r); }},
    Key{"SERVER.TLSCERT", [](std::string_view r) { Server.TLSCert = decode::String(r); }},
    Key{"SERVER.TLSKEY", [](std::string_view r) { Server.TLSKey = decode::String(r); }},
    Key{"SERVER.WEBPORT", [](std::string_view r) { Server.WebPort = decode::String(r); }},
    Key{"SERVER.WEBORIGINS", [](std::string_view r) { Server.WebOrigins = words(r); }},
    Key{"SERVER.HANDSHAKESPERHOST",
        [](std::string_view r) { Server.HandshakesPerHost = decode::Integer(r); }},
    Key{"SERVER.RELEASEMEMORY",
        [](std::string_view r) { Server.ReleaseMemory = decode::Duration(r); }},
    Key{"STATS.RATE", [](std::string_view r) { Stats.Rate = decode::Duration(r); }},
    Key{"STATS.GC", [](std::string_view r) { Stats.GC = decode::Boolean(r); }},
    Key{"STATS.METRICSHOST", [](std::string_view r) { Stats.MetricsHost = decode::String(r); }},
    Key{"STATS.METRICSPORT", [](std::string_view r) { Stats.MetricsPort = decode::String(r); }},
    Key{"INVENTORY.COMPACT", [](std::string_view r) { Inventory.Compact = decode::Integer(r); }},
    Key{"INVENTORY.CROWDSIZE",
        [](std::string_view r) { Inventory.CrowdSize = decode::Integer(r); }},
    Key{"INVENTORY.MAXDEPTH", setMaxDepth},
    Key{"LOGIN.ACCOUNTLENGTH",
        [](std::string_view r) { Login.AccountLength = decode::Integer(r); }},
    Key{"LOGIN.PASSWORDLENGTH",
        [](std::string_view r) { Login.PasswordLength = decode::Integer(r); }},
    Key{"LOGIN.SALTLENGTH", [](std::string_view r) { Login.SaltLength = decode::Integer(r); }},
    Key{"LOGIN.FAILDELAY",
        [](std::string_view r) {
          Login.FailDelay = std::max(decode::Duration(r), std::chrono::seconds(0));
        }},
    Key{"LOGIN.TAKEOVER", [](std::string_view r) { Login.Takeover = decode::Boolean(r); }},
    Key{"LOGIN.RESUME", [](std::string_view r) { Login.Resume = decode::Boolean(r); }},
    Key{"LOGIN.WELCOME", [](std::string_view r) { Login.Welcome = decode::String(r); }},
    Key{"DEBUG.LONGLOG", [](std::string_view r) { Debug.LongLog = decode::Boolean(r); }},
    Key{"DEBUG.PANIC", [](std::string_view r) { Debug.Panic = decode::Boolean(r); }},
    Key{"DEBUG.ALLOWDUMP", [](std::string_view r) { Debug.AllowDump = decode::Boolean(r); }},
    Key{"DEBUG.ALLOWDEBUG", [](std::string_view r) { Debug.AllowDebug = decode::Boolean(r); }},
    Key{"DEBUG.ALLOWREBOOT", [](std::string_view r) { Debug.AllowReboot = decode::Boolean(r); }},
    Key{"DEBUG.EVENTS", [](std::string_view r) { Debug.Events = decode::Boolean(r); }},
    Key{"DEBUG.THINGS", [](std::string_view r) { Debug.Things = decode::Boolean(r); }},
    Key{"DEBUG.OPERATORS", [](std::string_view r) { Debug.Operators = decode::KeywordList(r); }},
    Key{"TELNET.NEGOTIATE", [](std::string_view r) { Telnet.Negotiate = decode::Boolean(r); }},
    Key{"TELNET.NAME", [](std::string_view r) { Telnet.Name = decode::String(r); }},
    Key{"TELNET.CONTACT", [](std::string_view r) { Telnet.Contact = decode::String(r); }},
    Key{"TELNET.WEBSITE", [](std::string_view r) { Telnet.Website = decode::String(r); }},
    Key{"TELNET.LANGUAGE", [](std::string_view r) { Telnet.Language = decode::String(r); }},
    Key{"TELNET.LOCATION", [](std::string_view r) { Telnet.Location = decode::String(r); }},
    Key{"TELNET.GENRE", [](std::string_view r) { Telnet.Genre = decode::String(r); }},
};

}  // namespace

void Apply(const recordjar::Record& record) {
  for (const auto& [field, raw] : record) {
    const std::string name = text::ToUpper(field);
    const auto key =
        std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == name; });
    if (key == keys.end()) {
      LOG("Unknown setting {}: {}", name, raw);
      continue;
    }
    key->apply(raw);
  }
}

void Apply(const recordjar::Jar& jar) {
  if (!jar.empty()) Apply(jar.front());
}

}  // namespace config
