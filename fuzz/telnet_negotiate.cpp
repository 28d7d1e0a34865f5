// Option negotiation driven by random sequences of the client's WILL, WONT,
// DO and DONT, lines of input and the front end's requests to hide or show
// what is typed. Checks what the server sends:
// - never two requests of ours in flight for one option (on one side): a
//   request waits for the client's word about it, or a line of input;
// - no reply to a client's acknowledgement of our last command or to its
//   answer to our request, unless the front end asked for something since
//   (the request queued behind ours);
// - a reply about the option asked and nothing else, of bounded size;
// - with a client that negotiates by the same rules (a Negotiation that
//   agrees to everything and makes requests of its own), messages crossing
//   on the way however they may, the exchange falls quiet.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "telnet/codes.h"
#include "telnet/negotiation.h"
#include "telnet/session.h"

namespace {

using namespace telnet;

constexpr std::uint8_t options[] = {optECHO,    optSGA,  optTTYPE, optEOR, optNAWS,
                                    optCHARSET, optMSSP, optGMCP,  99};
constexpr std::size_t maxReply = 3 + 256;  // a command and one subnegotiation

void check(bool ok) {
  if (!ok) std::abort();
}

// The commands in what the server sent, without data and subnegotiations.
std::vector<std::pair<std::uint8_t, std::uint8_t>> commands(std::string_view out) {
  std::vector<std::pair<std::uint8_t, std::uint8_t>> found;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (static_cast<std::uint8_t>(out[i]) != IAC) continue;
    const auto b = static_cast<std::uint8_t>(out[i + 1]);
    if (b == SB) {
      i = out.find("\xff\xf0", i + 2);
      check(i != std::string_view::npos);
      ++i;
    } else if (b >= WILL && b <= DONT && b != IAC) {
      check(i + 2 < out.size());
      found.emplace_back(b, static_cast<std::uint8_t>(out[i + 2]));
      i += 2;
    } else {
      ++i;  // IAC IAC, EOR, GA
    }
  }
  return found;
}

// The side of the option a command is about: 0 ours (WILL/WONT from us,
// DO/DONT from the client), 1 the client's.
std::size_t ourSide(std::uint8_t verb) { return verb == WILL || verb == WONT ? 0 : 1; }
std::size_t theirSide(std::uint8_t verb) { return verb == DO || verb == DONT ? 0 : 1; }
// What agrees with `verb`: DO to WILL, DONT to WONT and so on.
std::uint8_t agreeing(std::uint8_t verb) {
  switch (verb) {
    case WILL:
      return DO;
    case WONT:
      return DONT;
    case DO:
      return WILL;
    default:
      return WONT;
  }
}

struct checker {
  // What the server has said about one side of one option.
  struct about {
    std::uint8_t last = 0;  // our last command, 0 for none
    bool fresh = false;     // the client has said nothing about it since
    bool inFlight = false;  // a request of ours waits for the client's word
  };
  Session s{true, [] { return MsspVariables{{"NAME", "fuzz"}}; }};
  std::array<std::array<about, 256>, 2> said{};
  bool echoAsked = false;        // the front end asked about ECHO since our last ECHO command
  Negotiation peer;              // the client, when it negotiates by the rules
  std::string toPeer, toServer;  // commands on their way

  // What the server sent: `requests` or answers; checked.
  void sent(std::string_view out, bool requests) {
    for (const auto& [verb, option] : commands(out)) {
      auto& a = said[ourSide(verb)][option];
      if (requests) {
        check(!a.inFlight);
        a.inFlight = true;
      }
      a.last = verb;
      a.fresh = true;
      if (ourSide(verb) == 0 && option == optECHO) echoAsked = false;
      toPeer += {static_cast<char>(IAC), static_cast<char>(verb), static_cast<char>(option)};
    }
  }

  void client(std::uint8_t verb, std::uint8_t option) {
    const auto side = theirSide(verb);
    auto& a = said[side][option];
    // An acknowledgement: the first word about the option since our last
    // command, agreeing with it. An answer to a request of ours. Neither is
    // replied to, unless the front end asked for something meanwhile.
    const bool acknowledges = a.fresh && verb == agreeing(a.last), answers = a.inFlight;
    const bool queued = side == 0 && option == optECHO && echoAsked;
    a.fresh = a.inFlight = false;
    std::string bytes{static_cast<char>(IAC), static_cast<char>(verb), static_cast<char>(option)};
    check(s.Feed(bytes) == 0);
    const auto out = s.TakeReplies();
    check(out.size() <= maxReply);
    const auto replies = commands(out);
    check(replies.size() <= 1);
    for (const auto& [v, o] : replies) {
      check(o == option && ourSide(v) == side);
      check(!(acknowledges || answers) || queued);
    }
    // A reply to an answer is the request that was queued behind ours.
    sent(out, answers);
  }

  void echo(bool hide) {
    echoAsked = true;
    const auto out = s.Echo(hide);
    for (const auto& [v, o] : commands(out)) check(o == optECHO && ourSide(v) == 0);
    sent(out, true);
  }

  // A line of input settles the requests still waiting.
  void line() {
    for (auto& side : said) {
      for (auto& a : side) a.inFlight = false;
    }
    std::string bytes = "x\n";
    check(s.Feed(bytes) == bytes.size());
    const auto out = s.TakeReplies();
    check(out.size() <= maxReply);
    sent(out, true);
  }

  // The commands on their way to the client arrive there, and its replies set out.
  void peerReads() {
    for (const auto& [verb, option] : commands(std::exchange(toPeer, {}))) {
      peer.Receive(verb, option, true, toServer);
    }
  }
  // The client's commands on their way arrive at the server.
  void serverReads() {
    for (const auto& [verb, option] : commands(std::exchange(toServer, {}))) client(verb, option);
  }
};

// The client sends what the fuzzer says.
void rawClient(checker& c, std::span<const std::uint8_t> ops) {
  for (const auto op : ops) {
    switch (op % 8) {
      case 4:
        c.echo(true);
        break;
      case 5:
        c.echo(false);
        break;
      case 6:
        c.line();
        break;
      default:
        c.client(static_cast<std::uint8_t>(WILL + op % 4), options[op / 8 % std::size(options)]);
        break;
    }
  }
}

// The client negotiates by RFC 1143; the fuzzer says what either side asks
// for and when the messages on their way arrive.
void qClient(checker& c, std::span<const std::uint8_t> ops) {
  for (const auto op : ops) {
    switch (op % 8) {
      case 0:
      case 1:
        c.peer.Request(op % 2 == 0 ? Negotiation::Side::Us : Negotiation::Side::Him,
                       options[op / 16 % std::size(options)], (op / 8) % 2 == 0, c.toServer);
        break;
      case 2:
        c.serverReads();
        break;
      case 3:
        c.peerReads();
        break;
      case 4:
        c.echo(true);
        break;
      case 5:
        c.echo(false);
        break;
      case 6:
        c.line();
        break;
      case 7:
        c.peerReads();
        c.serverReads();
        break;
    }
  }
  for (int round = 0; !c.toPeer.empty() || !c.toServer.empty(); ++round) {
    check(round < 8);
    c.peerReads();
    c.serverReads();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  checker c;
  c.sent(c.s.Offers(), true);
  const std::span<const std::uint8_t> ops(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    c.client(DO, optEOR);  // the client speaks telnet
    rawClient(c, ops);
  } else {
    c.peerReads();
    c.serverReads();
    qClient(c, ops);
  }
  return 0;
}
