#include "config/settings.h"

#include <fmt/format.h>
#include <netdb.h>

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
ChatGroup Chat;
NamingGroup Naming;

namespace {

namespace decode = recordjar::decode;

// A negative number of slots cannot size the connection slots or the buffer
// pool, and zero slots would start a server nobody can enter, so the default
// is put back.
std::string maxPlayersUnusable() {
  if (Server.MaxPlayers >= 0) return {};
  Server.MaxPlayers = ServerGroup{}.MaxPlayers;
  return fmt::format("a whole number from 0 up, using default: {}", Server.MaxPlayers);
}

// A depth below 1 would let nothing hold anything, and a very deep one would
// let nesting exhaust the stack of the walks over containment.
std::string maxDepthUnusable() {
  if (Inventory.MaxDepth >= 1 && Inventory.MaxDepth <= maxDepthLimit) return {};
  Inventory.MaxDepth = InventoryGroup{}.MaxDepth;
  return fmt::format("a whole number from 1 to {}, using default: {}", maxDepthLimit,
                     Inventory.MaxDepth);
}

std::string atLeast(std::int64_t value, std::int64_t least) {
  return value >= least ? "" : fmt::format("a whole number from {} up", least);
}

std::string atLeast(std::chrono::seconds value, std::chrono::seconds least) {
  return value >= least ? "" : "a duration of " + text::FormatDuration(least) + " or more";
}

// What the listeners can bind: a number from 0 to 65535, or the name of a
// TCP service the system knows.
std::string port(const std::string& value) {
  const bool digits =
      !value.empty() && value.size() <= 5 &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits ? std::stoi(value) <= 65535 : ::getservbyname(value.c_str(), "tcp") != nullptr)
    return {};
  return "a port number from 0 to 65535";
}

// A bound on the Things zone loading makes: below 1 nothing could be placed,
// so the default is put back.
std::string thingBoundUnusable(std::int64_t& bound, std::int64_t fallback) {
  if (bound >= 1) return {};
  bound = fallback;
  return fmt::format("a whole number from 1 up, using default: {}", fallback);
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
  // After apply: what the value must be when the one applied cannot be used
  // (saying so when the default has been put back), else empty. Null when
  // every value that reads can be used.
  std::string (*unusable)() = nullptr;
};

constexpr std::array keys = {
    Key{"SERVER.HOST", [](std::string_view r) { Server.Host = decode::String(r); }},
    Key{"SERVER.PORT", [](std::string_view r) { Server.Port = decode::String(r); },
        [] { return port(Server.Port); }},
    Key{"SERVER.GREETING", [](std::string_view r) { Server.Greeting = greeting(r); }},
    Key{"SERVER.IDLETIMEOUT", [](std::string_view r) { Server.IdleTimeout = decode::Duration(r); },
        [] { return atLeast(Server.IdleTimeout, std::chrono::seconds(1)); }},
    Key{"SERVER.MAXPLAYERS", [](std::string_view r) { Server.MaxPlayers = decode::Integer(r); },
        maxPlayersUnusable},
    Key{"SERVER.LOGCLIENT", [](std::string_view r) { Server.LogClient = decode::Boolean(r); }},
    Key{"SERVER.MAXPERHOST", [](std::string_view r) { Server.MaxPerHost = decode::Integer(r); },
        [] { return atLeast(Server.MaxPerHost, 0); }},
    Key{"SERVER.SENDBUFFER", [](std::string_view r) { Server.SendBuffer = decode::Integer(r); }},
    Key{"SERVER.TLSPORT", [](std::string_view r) { Server.TLSPort = decode::String(r); },
        [] { return port(Server.TLSPort); }},
    Key{"SERVER.TLSCERT", [](std::string_view r) { Server.TLSCert = decode::String(r); }},
    Key{"SERVER.TLSKEY", [](std::string_view r) { Server.TLSKey = decode::String(r); }},
    Key{"SERVER.WEBPORT", [](std::string_view r) { Server.WebPort = decode::String(r); },
        [] { return port(Server.WebPort); }},
    Key{"SERVER.WEBORIGINS", [](std::string_view r) { Server.WebOrigins = words(r); }},
    Key{"SERVER.RELEASEMEMORY",
        [](std::string_view r) { Server.ReleaseMemory = decode::Duration(r); },
        [] { return atLeast(Server.ReleaseMemory, std::chrono::seconds(0)); }},
    Key{"SERVER.STRICTSETTINGS",
        [](std::string_view r) { Server.StrictSettings = decode::Boolean(r); }},
    Key{"STATS.RATE", [](std::string_view r) { Stats.Rate = decode::Duration(r); },
        [] { return atLeast(Stats.Rate, std::chrono::seconds(0)); }},
    Key{"STATS.GC", [](std::string_view r) { Stats.GC = decode::Boolean(r); }},
    Key{"STATS.METRICSHOST", [](std::string_view r) { Stats.MetricsHost = decode::String(r); }},
    Key{"STATS.METRICSPORT", [](std::string_view r) { Stats.MetricsPort = decode::String(r); },
        [] { return port(Stats.MetricsPort); }},
    Key{"INVENTORY.COMPACT", [](std::string_view r) { Inventory.Compact = decode::Integer(r); },
        [] { return atLeast(Inventory.Compact, 0); }},
    Key{"INVENTORY.CROWDSIZE", [](std::string_view r) { Inventory.CrowdSize = decode::Integer(r); },
        [] { return atLeast(Inventory.CrowdSize, 0); }},
    Key{"INVENTORY.MAXDEPTH", [](std::string_view r) { Inventory.MaxDepth = decode::Integer(r); },
        maxDepthUnusable},
    Key{"INVENTORY.MAXCOPYTHINGS",
        [](std::string_view r) { Inventory.MaxCopyThings = decode::Integer(r); },
        [] { return thingBoundUnusable(Inventory.MaxCopyThings, InventoryGroup{}.MaxCopyThings); }},
    Key{"INVENTORY.MAXWORLDTHINGS",
        [](std::string_view r) { Inventory.MaxWorldThings = decode::Integer(r); },
        [] {
          return thingBoundUnusable(Inventory.MaxWorldThings, InventoryGroup{}.MaxWorldThings);
        }},
    Key{"LOGIN.ACCOUNTLENGTH", [](std::string_view r) { Login.AccountLength = decode::Integer(r); },
        [] { return atLeast(Login.AccountLength, 0); }},
    Key{"LOGIN.PASSWORDLENGTH",
        [](std::string_view r) { Login.PasswordLength = decode::Integer(r); },
        [] { return atLeast(Login.PasswordLength, 0); }},
    Key{"LOGIN.SALTLENGTH", [](std::string_view r) { Login.SaltLength = decode::Integer(r); },
        [] { return atLeast(Login.SaltLength, 0); }},
    Key{"LOGIN.FAILDELAY",
        [](std::string_view r) {
          Login.FailDelay = std::max(decode::Duration(r), std::chrono::seconds(0));
        }},
    Key{"LOGIN.ACCOUNTSPERHOUR",
        [](std::string_view r) {
          Login.AccountsPerHour = std::max<std::int64_t>(decode::Integer(r), 0);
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
    Key{"CHAT.TELLRATE", [](std::string_view r) { Chat.TellRate = decode::Integer(r); }},
    Key{"NAMING.NAMEWORDS", [](std::string_view r) { Naming.NameWords = decode::Boolean(r); }},
    Key{"NAMING.SELF", [](std::string_view r) { Naming.Self = decode::Boolean(r); }},
};

}  // namespace

std::vector<std::string> Apply(const recordjar::Record& record) {
  std::vector<std::string> problems;
  const auto complain = [&problems](std::string line) {
    LOG("{}", line);
    problems.push_back(std::move(line));
  };
  for (const auto& [field, raw] : record) {
    const std::string name = text::ToUpper(field);
    const auto key =
        std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == name; });
    if (key == keys.end()) {
      complain(fmt::format("Unknown setting {}: {}", name, raw));
      continue;
    }
    const decode::Unreadable watch;
    key->apply(raw);
    if (!watch.Expected().empty()) {
      complain(fmt::format("Setting {}: cannot read {}: expected {}", name, text::Quote(raw),
                           watch.Expected()));
    }
    if (const auto need = key->unusable ? key->unusable() : ""; !need.empty()) {
      complain(fmt::format("Setting {}: cannot use {}: expected {}", name, text::Quote(raw), need));
    }
  }
  return problems;
}

std::vector<std::string> Apply(const recordjar::Jar& jar) {
  return jar.empty() ? std::vector<std::string>{} : Apply(jar.front());
}

}  // namespace config
