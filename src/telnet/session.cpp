#include "telnet/session.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "telnet/codes.h"
#include "telnet/output.h"
#include "text/unicode.h"

namespace telnet {
namespace {

// TTYPE and CHARSET subnegotiation codes.
constexpr char ttypeIS = 0, ttypeSEND = 1;
constexpr char charsetREQUEST = 1, charsetACCEPTED = 2, charsetREJECTED = 3;
constexpr char msspVAR = 1, msspVAL = 2;

bool sameName(std::string_view a, std::string_view b) {
  return text::ToUpper(a) == text::ToUpper(b);
}

// The gmcpMessages bits that an announced `package` ("Room", "Comm.Channel") covers.
unsigned covered(std::string_view package) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < std::size(gmcpMessages); ++i) {
    const auto m = gmcpMessages[i];
    if (sameName(m, package) || (m.size() > package.size() && m[package.size()] == '.' &&
                                 sameName(m.substr(0, package.size()), package))) {
      bits |= 1u << i;
    }
  }
  return bits;
}

// An MSSP name or value without the bytes that frame the variables.
std::string msspText(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c != 0 && c != msspVAR && c != msspVAL && c != static_cast<char>(IAC)) out += c;
  }
  return out;
}

}  // namespace

Session::Session(bool negotiate, std::function<MsspVariables()> mssp, bool compress)
    : negotiate(negotiate), mssp(std::move(mssp)), compress(compress) {}

using Side = Negotiation::Side;

std::string Session::Offers() {
  if (!negotiate) return {};
  for (const auto option : {optEOR, optCHARSET, optMSSP, optGMCP}) {
    options.Request(Side::Us, option, true, replies);
  }
  if (compress) options.Request(Side::Us, optCOMPRESS2, true, replies);
  for (const auto option : {optNAWS, optTTYPE}) options.Request(Side::Him, option, true, replies);
  return TakeReplies();
}

std::size_t Session::Feed(std::span<char> bytes) {
  const auto n = decoder.Feed(bytes, *this);
  if (!negotiate) return n;
  const auto lines = std::count(bytes.begin(), bytes.begin() + n, '\n');
  if (lines == 0) return n;
  // The client echoes nothing while echo is ours, not even the line end.
  if (options.Enabled(Side::Us, optECHO)) {
    for (auto i = lines; i > 0; --i) replies += "\r\n";
  }
  options.LineReceived(replies);
  return n;
}

void Session::sub(std::uint8_t option, std::string_view body) { replies += Framed(option, body); }

void Session::Command(std::uint8_t) { spoken = true; }

void Session::Negotiate(std::uint8_t verb, std::uint8_t option) {
  spoken = true;
  if (!negotiate) return;
  const bool ours = verb == DO || verb == DONT;
  // What the client may switch on unasked. ECHO is ours only around a
  // password, when we ask for it.
  const bool accept =
      ours ? (option == optSGA || option == optEOR || option == optCHARSET || option == optMSSP ||
              option == optGMCP || (option == optCOMPRESS2 && compress))
           : (option == optNAWS || option == optTTYPE || option == optSGA || option == optCHARSET);
  const auto before = replies.size();
  const auto change = options.Receive(verb, option, accept, replies);
  if (change == Negotiation::Change::Enabled) enabled(ours, option);
  if (ours && option == optCOMPRESS2 && change == Negotiation::Change::Disabled) {
    turns.push_back({before, false});
  }
  if (ours && option == optGMCP && !options.Enabled(Side::Us, optGMCP)) {
    packages.store(0, std::memory_order_relaxed);
  }
}

void Session::enabled(bool ours, std::uint8_t option) {
  if (ours && option == optMSSP && mssp && !msspSent) {
    // Once per connection: switching MSSP off and on again must not make
    // a few bytes of input fetch the whole table again and again.
    msspSent = true;
    std::string body;
    for (const auto& [name, value] : mssp()) {
      body += msspVAR;
      body += msspText(name);
      body += msspVAL;
      body += msspText(value);
    }
    sub(optMSSP, body);
  } else if (ours && option == optCOMPRESS2) {
    sub(optCOMPRESS2, {});
    turns.push_back({replies.size(), true});
  } else if (ours && option == optCHARSET) {
    sub(optCHARSET, std::string{charsetREQUEST} + ";UTF-8");
  } else if (!ours && option == optTTYPE) {
    sub(optTTYPE, std::string{ttypeSEND});
  }
}

void Session::Subnegotiation(std::uint8_t option, std::string_view body) {
  spoken = true;
  if (!negotiate || body.empty()) return;
  switch (option) {
    case optNAWS:
      if (body.size() >= 4) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(body[i]); };
        const std::size_t w = byte(0) << 8 | byte(1), h = byte(2) << 8 | byte(3);
        if (w > 0) width = std::clamp(w, minWidth, maxWidth);
        height = h;
      }
      break;
    case optTTYPE:
      if (body[0] == ttypeIS && !identified && options.Enabled(Side::Him, optTTYPE))
        terminalType(body.substr(1));
      break;
    case optCHARSET:
      charsetAnswered = true;
      if (body[0] == charsetACCEPTED) {
        utf8 = sameName(body.substr(1), "UTF-8");
      } else if (body[0] == charsetREJECTED) {
        utf8 = false;
      } else if (body[0] == charsetREQUEST && body.size() > 1) {
        // The client's own request: its list, split at the separator it names.
        const char sep = body[1];
        bool offered = false;
        for (auto list = body.substr(2); !list.empty();) {
          const auto end = list.find(sep);
          offered |= sameName(list.substr(0, end), "UTF-8");
          list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        }
        utf8 = offered;
        sub(optCHARSET,
            offered ? std::string{charsetACCEPTED} + "UTF-8" : std::string{charsetREJECTED});
      }
      break;
    case optGMCP:
      if (options.Enabled(Side::Us, optGMCP)) gmcp(body);
      break;
    default:
      break;
  }
}

void Session::terminalType(std::string_view name) {
  const std::string n(name.substr(0, maxName));
  ++ttypes;
  bool done = ttypes >= 3;
  if (ttypes == 1) {
    identity.client = n;
  } else if (sameName(n, ttypes == 2 ? identity.client : identity.terminal)) {
    done = true;  // the list starts over or repeats its last entry: it has ended
  } else if (ttypes == 2) {
    identity.terminal = n;
  } else if (sameName(std::string_view(n).substr(0, 5), "MTTS ")) {
    std::uint32_t bits = 0;
    const auto digits = std::string_view(n).substr(5);
    if (std::from_chars(digits.data(), digits.data() + digits.size(), bits).ec == std::errc()) {
      identity.mtts = bits;
    }
  }
  if (!done) {
    sub(optTTYPE, std::string{ttypeSEND});
    return;
  }
  identified = true;
  if (identity.terminal.empty()) identity.terminal = identity.client;
  if (identity.mtts) {
    colour = (*identity.mtts & 1) != 0;
  } else {
    colour = !sameName(identity.terminal, "DUMB");
  }
  pendingIdentity = true;
}

bool Session::Ascii() const {
  constexpr std::uint32_t mttsUtf8 = 4;
  return identified && !(identity.mtts && (*identity.mtts & mttsUtf8)) && !utf8;
}

bool Session::ScreenReader() const {
  constexpr std::uint32_t mttsScreenReader = 64;
  return identified && identity.mtts && (*identity.mtts & mttsScreenReader);
}

bool Session::Settled() const {
  if (!negotiate) return true;
  const auto ttype = options.Get(Side::Him, optTTYPE).state;
  const auto charset = options.Get(Side::Us, optCHARSET).state;
  return (identified || ttype == Negotiation::State::No) &&
         (charsetAnswered || charset == Negotiation::State::No);
}

std::optional<Session::Identity> Session::TakeIdentity() {
  if (!std::exchange(pendingIdentity, false)) return std::nullopt;
  return identity;
}

void Session::gmcp(std::string_view message) {
  const auto space = message.find(' ');
  const auto name = message.substr(0, space);
  const auto payload =
      space == std::string_view::npos ? std::string_view() : message.substr(space + 1);
  const bool set = sameName(name, "Core.Supports.Set"), add = sameName(name, "Core.Supports.Add"),
             remove = sameName(name, "Core.Supports.Remove");
  if (!set && !add && !remove) return;  // Core.Hello and the rest: nothing to keep
  const auto list = nlohmann::json::parse(payload, nullptr, false);
  if (!list.is_array()) return;
  unsigned bits = 0;
  for (const auto& entry : list) {
    if (!entry.is_string()) continue;
    const auto& e = entry.get_ref<const std::string&>();
    bits |= covered(std::string_view(e).substr(0, e.find(' ')));
  }
  if (set) {
    packages.store(bits, std::memory_order_relaxed);
  } else if (add) {
    packages.fetch_or(bits, std::memory_order_relaxed);
  } else {
    packages.fetch_and(~bits, std::memory_order_relaxed);
  }
}

bool Session::Takes(std::string_view name) const {
  const auto bits = packages.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < std::size(gmcpMessages); ++i) {
    if (gmcpMessages[i] == name) return (bits >> i & 1) != 0;
  }
  return false;
}

std::string Session::Gmcp(std::string_view name, std::string_view payload) {
  std::string body(name);
  body += ' ';
  body += payload;
  return Framed(optGMCP, body);
}

std::string Session::Echo(bool hide) {
  if (!negotiate || !spoken) return {};
  options.Request(Side::Us, optECHO, hide, replies);
  return TakeReplies();
}

std::string Session::Release() const {
  std::string out;
  for (const auto option : {optECHO, optCOMPRESS2}) {
    const auto state = options.Get(Side::Us, option).state;
    if (state == Negotiation::State::Yes || state == Negotiation::State::WantYes) {
      out += {static_cast<char>(IAC), static_cast<char>(WONT), static_cast<char>(option)};
    }
  }
  return out;
}

std::string_view Session::PromptEnd() const {
  static constexpr char eor[] = {static_cast<char>(IAC), static_cast<char>(EOR)};
  static constexpr char ga[] = {static_cast<char>(IAC), static_cast<char>(GA)};
  if (!negotiate || !spoken) return {};
  if (options.Enabled(Side::Us, optEOR)) return {eor, 2};
  if (options.Enabled(Side::Us, optSGA)) return {};
  return {ga, 2};
}

}  // namespace telnet
