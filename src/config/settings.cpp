#include "config/settings.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netdb.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "logging/log.h"
#include "recordjar/decode.h"
#include "text/text.h"
#include "text/unicode.h"

namespace config {

namespace {

namespace decode = recordjar::decode;
using namespace std::chrono_literals;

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

// An MSSP category: one of `values` in any case, kept as listed. Any other
// value is logged with the list and left empty, so MSSP leaves it out: a
// listing site would refuse it, and it must not stop the server.
template <std::size_t N>
std::string category(std::string_view key, std::string_view raw,
                     const std::string_view (&values)[N]) {
  const auto value = decode::String(raw);
  if (value.empty()) return {};
  for (const auto v : values) {
    if (text::ToUpper(v) == text::ToUpper(value)) return std::string(v);
  }
  std::string list;
  for (const auto v : values) list += (list.empty() ? "" : ", ") + std::string(v);
  LOG("{} must be one of {}: {}, left out of MSSP", key, list, value);
  return {};
}

std::string genre(std::string_view raw) { return category("Telnet.Genre", raw, msspGenres); }
std::string gameplay(std::string_view raw) {
  return category("Telnet.Gameplay", raw, msspGameplays);
}

// A number of up to five digits, or the port of a TCP service the system
// knows by that name; -1 (outside every port range) for anything else.
std::int64_t portNumber(std::string_view raw) {
  const std::string value = decode::String(raw);
  if (value.empty()) return -1;
  if (value.size() <= 5 &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::stoi(value);
  }
  const servent* service = ::getservbyname(value.c_str(), "tcp");
  return service ? ntohs(static_cast<std::uint16_t>(service->s_port)) : -1;
}

// The numbers a key's value may be (seconds for a duration), and what
// becomes of one outside them: logged and kept, where everything that reads
// the setting copes with it, or logged and replaced by the key's default.
struct Range {
  enum Unit { Whole, Seconds, PortNumber } unit = Whole;
  std::int64_t least = std::numeric_limits<std::int64_t>::min();
  std::int64_t most = std::numeric_limits<std::int64_t>::max();
  bool restore = false;

  bool Holds(std::int64_t n) const { return n >= least && n <= most; }
  // What a usable value is, as the log says it; empty without bounds.
  std::string Allowed() const {
    constexpr auto none = std::numeric_limits<std::int64_t>::max();
    if (least == std::numeric_limits<std::int64_t>::min() && most == none) return {};
    if (unit == Seconds) {
      const auto shown = [](std::int64_t s) {
        return text::FormatDuration(std::chrono::seconds(s));
      };
      return most == none ? fmt::format("a duration of {} or more", shown(least))
                          : fmt::format("a duration from {} to {}", shown(least), shown(most));
    }
    const std::string_view noun = unit == PortNumber ? "a port number" : "a whole number";
    return most == none ? fmt::format("{} from {} up", noun, least)
                        : fmt::format("{} from {} to {}", noun, least, most);
  }
};

constexpr Range any;
constexpr Range from(std::int64_t least) { return {Range::Whole, least}; }
constexpr Range from(std::chrono::seconds least) { return {Range::Seconds, least.count()}; }
constexpr Range orDefault(Range r) {
  r.restore = true;
  return r;
}
// A port outside it cannot be stored, so it gives the default (see row).
constexpr Range ports{Range::PortNumber, 0, 65535};

// The number a value is checked as; null for values without one.
std::optional<std::int64_t> number(std::int64_t n) { return n; }
std::optional<std::int64_t> number(std::chrono::seconds d) { return d.count(); }
template <class V>
std::optional<std::int64_t> number(const V&) {
  return std::nullopt;
}

std::string shown(std::int64_t n) { return std::to_string(n); }
std::string shown(std::chrono::seconds d) { return text::FormatDuration(d); }
template <class V>
std::string shown(const V&) {
  return {};
}

// The field's value for a value read as V; a port's number is in range.
template <class T, class V>
T stored(V v) {
  if constexpr (std::is_same_v<T, Port>) {
    return Port{static_cast<std::uint16_t>(v)};
  } else {
    return v;
  }
}

// The group a key of G sets.
template <class G>
G& live();
template <>
ServerGroup& live() {
  return Server;
}
template <>
StatsGroup& live() {
  return Stats;
}
template <>
InventoryGroup& live() {
  return Inventory;
}
template <>
LoginGroup& live() {
  return Login;
}
template <>
DebugGroup& live() {
  return Debug;
}
template <>
TelnetGroup& live() {
  return Telnet;
}
template <>
ChatGroup& live() {
  return Chat;
}
template <>
CommandsGroup& live() {
  return Commands;
}
template <>
PlayersGroup& live() {
  return Players;
}
template <>
NamingGroup& live() {
  return Naming;
}

struct Row {
  KeyInfo info;
  const std::type_info* group;
  std::function<void(void* group)> reset;  // puts the default into a group of that type
  // Reads `raw` into the live setting. Returns, when the value read is
  // outside the range, what a usable one is (saying so when the default
  // went in instead); else empty.
  std::function<std::string(std::string_view raw)> apply;
};

// The row of the key `key`, which `read` reads into `field` of group G;
// `fallback` is the built-in default.
template <class G, class T, class V>
Row row(std::string_view key, T G::*field, std::type_identity_t<V> fallback,
        V (*read)(std::string_view), Range range, std::string_view doc) {
  auto apply = [=](std::string_view raw) -> std::string {
    const V value = read(raw);
    T& target = live<G>().*field;
    const auto n = number(value);
    if (!n || range.Holds(*n)) {
      target = stored<T>(value);
      return {};
    }
    if (!range.restore && !std::is_same_v<T, Port>) {
      target = stored<T>(value);
      return range.Allowed();
    }
    target = stored<T>(fallback);
    return range.Allowed() + ", using default: " + shown(fallback);
  };
  return Row{
      .info = {std::string(key), std::string(doc),
               [=](std::string_view raw) { return read(raw) == fallback; }},
      .group = &typeid(G),
      .reset = [=](void* g) { static_cast<G*>(g)->*field = stored<T>(fallback); },
      .apply = std::move(apply),
  };
}

// The table of settings: one row per key, with the field it sets, its
// default, how it is read, its range and one line on what it does.
//
// To add a key: declare its field in its group in settings.h (no default
// there), then add one row here, next to its group's keys:
//   row("Group.Key", &Group::Key, default, reader, range, "what it does"),
// The reader is a decode:: codec or a reader above (a Port field takes
// portNumber). The range is `any`; from(least), from(least_seconds) or
// {Range::Whole, least, most}, where a value outside is logged and kept;
// orDefault(...) of one of those, where it is logged and replaced by the
// default; or `ports`. Then add the key's row to the README's settings table
// and a commented line to data/config.ykd: settings_test fails until the
// three agree.
std::vector<Row> table() {
  using S = ServerGroup;
  using I = InventoryGroup;
  using L = LoginGroup;
  using D = DebugGroup;
  using T = TelnetGroup;
  // clang-format off
  return {
    row("Server.Host", &S::Host, "127.0.0.1", decode::String, any, "address the listeners bind to"),
    row("Server.Port", &S::Port, 4001, portNumber, ports, "port of the game's listener"),
    row("Server.Greeting", &S::Greeting, "", greeting, any, "text sent to each new connection, colour markup made escapes"),
    row("Server.IdleTimeout", &S::IdleTimeout, 10min, decode::Duration, from(1s), "read and write deadline of each connection"),
    row("Server.MaxPlayers", &S::MaxPlayers, 1024, decode::Integer, orDefault(from(0)), "connection slots; sizes the message-buffer pool"),
    row("Server.LogClient", &S::LogClient, false, decode::Boolean, any, "log client addresses and failed logins"),
    row("Server.MaxPerHost", &S::MaxPerHost, 16, decode::Integer, from(0), "connections from one remote address; 0: no limit"),
    row("Server.SendBuffer", &S::SendBuffer, 80 * 24, decode::Integer, any, "socket send buffer of each connection in bytes; 0 or less: the system's"),
    row("Server.TLSPort", &S::TLSPort, 0, portNumber, ports, "port of the TLS listener; 0: off"),
    row("Server.TLSCert", &S::TLSCert, "tls-cert.pem", decode::String, any, "PEM certificate chain, relative to the data directory"),
    row("Server.TLSKey", &S::TLSKey, "tls-key.pem", decode::String, any, "PEM private key, relative to the data directory"),
    row("Server.WebPort", &S::WebPort, 0, portNumber, ports, "port of the web page and WebSocket listener; 0: off"),
    row("Server.WebOrigins", &S::WebOrigins, {}, words, any, "page origins that may open the WebSocket; empty: the server's own address"),
    row("Server.HandshakesPerHost", &S::HandshakesPerHost, 8, decode::Integer, from(0), "TLS and web handshakes under way from one address; 0: no limit"),
    row("Server.ReleaseMemory", &S::ReleaseMemory, 0s, decode::Duration, from(0s), "quiet spell after which free memory goes back to the system; 0s: never"),
    row("Server.StrictSettings", &S::StrictSettings, false, decode::Boolean, any, "a setting that cannot be read or used stops the start"),
    row("Stats.Rate", &StatsGroup::Rate, 10s, decode::Duration, from(0s), "interval of the statistics line; 0s: off"),
    row("Stats.GC", &StatsGroup::GC, false, decode::Boolean, any, "force a memory collection before each statistics line"),
    row("Stats.MetricsHost", &StatsGroup::MetricsHost, "127.0.0.1", decode::String, any, "address of the metrics endpoint"),
    row("Stats.MetricsPort", &StatsGroup::MetricsPort, 0, portNumber, ports, "port of GET /metrics; 0: off"),
    row("Inventory.Compact", &I::Compact, 4, decode::Integer, from(0), "spare slots at which an inventory's list is rebuilt smaller"),
    row("Inventory.CrowdSize", &I::CrowdSize, 10, decode::Integer, from(0), "more players than this make a location crowded"),
    row("Inventory.MaxDepth", &I::MaxDepth, 64, decode::Integer, orDefault({Range::Whole, 1, maxDepthLimit}), "deepest nesting of Things in containers"),
    row("Inventory.MaxCopyThings", &I::MaxCopyThings, 100'000, decode::Integer, orDefault(from(1)), "most Things one placed copy of a template may make"),
    row("Inventory.MaxWorldThings", &I::MaxWorldThings, 5'000'000, decode::Integer, orDefault(from(1)), "most Things all placed copies may make together"),
    row("Login.AccountLength", &L::AccountLength, 10, decode::Integer, from(0), "minimum bytes of a new account ID"),
    row("Login.PasswordLength", &L::PasswordLength, 10, decode::Integer, from(0), "minimum bytes of a new password"),
    row("Login.SaltLength", &L::SaltLength, 32, decode::Integer, from(0), "bytes of the salt made for a new password"),
    row("Login.FailDelay", &L::FailDelay, 1s, decode::Duration, from(0s), "first pause after a failed login, doubling; 0s: none"),
    row("Login.AccountsPerHour", &L::AccountsPerHour, 0, decode::Integer, from(0), "new accounts one address may create an hour; 0: no limit"),
    row("Login.Takeover", &L::Takeover, false, decode::Boolean, any, "a login may take over its account's session in the game"),
    row("Login.Resume", &L::Resume, false, decode::Boolean, any, "enter the game where the character was saved"),
    row("Login.Welcome", &L::Welcome, "", decode::String, any, "a line sent after the welcome of a login or a new account"),
    row("Debug.LongLog", &D::LongLog, false, decode::Boolean, any, "keep the long log format after start-up"),
    row("Debug.JournalLog", &D::JournalLog, false, decode::Boolean, any, "no date and time in log lines when standard error is the systemd journal"),
    row("Debug.Panic", &D::Panic, false, decode::Boolean, any, "a fault in a client ends the process"),
    row("Debug.AllowDump", &D::AllowDump, false, decode::Boolean, any, "enable #DUMP"),
    row("Debug.AllowDebug", &D::AllowDebug, false, decode::Boolean, any, "enable #DEBUG"),
    row("Debug.AllowReboot", &D::AllowReboot, false, decode::Boolean, any, "enable #REBOOT"),
    row("Debug.Events", &D::Events, false, decode::Boolean, any, "log the event queue's activity"),
    row("Debug.Things", &D::Things, false, decode::Boolean, any, "log the making and reclaiming of each Thing"),
    row("Debug.Operators", &D::Operators, {}, decode::KeywordList, any, "account hashes of the operators"),
    row("Telnet.Negotiate", &T::Negotiate, false, decode::Boolean, any, "negotiate telnet options"),
    row("Telnet.Compress", &T::Compress, false, decode::Boolean, any, "offer MCCP2 compression on plain TCP (with Telnet.Negotiate)"),
    row("Telnet.Name", &T::Name, "Lodestar", decode::String, any, "MSSP NAME"),
    row("Telnet.Contact", &T::Contact, "", decode::String, any, "MSSP CONTACT"),
    row("Telnet.Website", &T::Website, "", decode::String, any, "MSSP WEBSITE"),
    row("Telnet.Language", &T::Language, "English", decode::String, any, "MSSP LANGUAGE"),
    row("Telnet.Location", &T::Location, "", decode::String, any, "MSSP LOCATION"),
    row("Telnet.Genre", &T::Genre, "", genre, any, "MSSP GENRE, one of the listing sites' list"),
    row("Telnet.Gameplay", &T::Gameplay, "", gameplay, any, "MSSP GAMEPLAY, one of the listing sites' list"),
    row("Telnet.Hostname", &T::Hostname, "", decode::String, any, "MSSP HOSTNAME"),
    row("Chat.TellRate", &ChatGroup::TellRate, 0, decode::Integer, any, "TELLs one player may send a minute; 0 or less: no limit"),
    row("Commands.Several", &CommandsGroup::Several, false, decode::Boolean, any, "ALL, counts and the n-th of a name in GET, DROP, PUT, TAKE and JUNK"),
    row("Commands.Hints", &CommandsGroup::Hints, false, decode::Boolean, any, "say where a name not found is held, and to type HELP after the first Eh?"),
    row("Naming.NameWords", &NamingGroup::NameWords, false, decode::Boolean, any, "the words of a Thing's shown name name it too"),
    row("Naming.Self", &NamingGroup::Self, false, decode::Boolean, any, "ME and SELF name the actor; examining yourself shows you as others see you"),
    row("Commands.QuitGoesBack", &CommandsGroup::QuitGoesBack, false, decode::Boolean, any, "QUIT says each world object goes back where it belongs"),
    row("Commands.Interact", &CommandsGroup::Interact, false, decode::Boolean, any, "ASK, TALK, LOCK, UNLOCK and KNOCK; COMMANDS tells of things' own verbs"),
    row("Commands.ScreenReader", &CommandsGroup::ScreenReader, false, decode::Boolean, any, "SCREENREADER ON|OFF switches a player's plain mode"),
    row("Players.ScreenReader", &PlayersGroup::ScreenReader, false, decode::Boolean, any, "plain mode for a player whose file does not say"),
    row("Players.PlainGreeting", &PlayersGroup::PlainGreeting, "", decode::String, any, "the greeting in plain mode; empty: the greeting made plain"),
  };
  // clang-format on
}

const std::vector<Row>& rows() {
  static const std::vector<Row> all = table();
  return all;
}

template <class G>
void putDefaults(G& group) {
  for (const Row& r : rows()) {
    if (*r.group == typeid(G)) r.reset(&group);
  }
}

}  // namespace

ServerGroup::ServerGroup() { putDefaults(*this); }
StatsGroup::StatsGroup() { putDefaults(*this); }
InventoryGroup::InventoryGroup() { putDefaults(*this); }
LoginGroup::LoginGroup() { putDefaults(*this); }
DebugGroup::DebugGroup() { putDefaults(*this); }
TelnetGroup::TelnetGroup() { putDefaults(*this); }
ChatGroup::ChatGroup() { putDefaults(*this); }
CommandsGroup::CommandsGroup() { putDefaults(*this); }
NamingGroup::NamingGroup() { putDefaults(*this); }
PlayersGroup::PlayersGroup() { putDefaults(*this); }

ServerGroup Server;
StatsGroup Stats;
InventoryGroup Inventory;
LoginGroup Login;
DebugGroup Debug;
TelnetGroup Telnet;
ChatGroup Chat;
CommandsGroup Commands;
NamingGroup Naming;
PlayersGroup Players;

std::vector<std::string> Apply(const recordjar::Record& record) {
  std::vector<std::string> problems;
  const auto complain = [&problems](std::string line) {
    LOG("{}", line);
    problems.push_back(std::move(line));
  };
  for (const auto& [field, raw] : record) {
    const std::string name = text::ToUpper(field);
    const auto row = std::find_if(rows().begin(), rows().end(),
                                  [&](const Row& r) { return text::ToUpper(r.info.key) == name; });
    if (row == rows().end()) {
      complain(fmt::format("Unknown setting {}: {}", name, raw));
      continue;
    }
    const decode::Unreadable watch;
    const std::string need = row->apply(raw);
    if (!watch.Expected().empty()) {
      complain(fmt::format("Setting {}: cannot read {}: expected {}", name, text::Quote(raw),
                           watch.Expected()));
    }
    if (!need.empty()) {
      complain(fmt::format("Setting {}: cannot use {}: expected {}", name, text::Quote(raw), need));
    }
  }
  return problems;
}

std::vector<std::string> Apply(const recordjar::Jar& jar) {
  return jar.empty() ? std::vector<std::string>{} : Apply(jar.front());
}

std::vector<KeyInfo> Keys() {
  std::vector<KeyInfo> out;
  for (const Row& r : rows()) out.push_back(r.info);
  return out;
}

}  // namespace config
