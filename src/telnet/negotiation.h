// Option negotiation by RFC 1143's Q method: for every option, our side
// (WILL/WONT from us, DO/DONT from the client) and the client's side (DO/DONT
// from us, WILL/WONT from the client) are each NO, YES, WANTNO or WANTYES,
// with a queue bit that says the opposite was asked for meanwhile. So an
// acknowledgement is never taken for the answer to a later request, no
// request is sent twice and no reply answers a reply.
//
// One addition for clients that never acknowledge a disable (TinTin++
// answers WONT ECHO with nothing): the option would stay WANTNO for good and
// no later enable could be asked. A line of input that arrives while a
// disable waits settles it as acknowledged; should the acknowledgement come
// after all, it is recognised as such and changes nothing.
//
// Thread safety: none; one caller at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace telnet {

class Negotiation {
 public:
  enum class Side : std::uint8_t { Us, Him };
  enum class State : std::uint8_t { No, Yes, WantNo, WantYes };
  enum class Change : std::uint8_t { None, Enabled, Disabled };

  struct Option {
    State state : 2 = State::No;
    bool opposite : 1 = false;  // in WANTNO/WANTYES: the other way is asked for next
    bool unacked : 1 = false;   // a disable settled by a line; its acknowledgement may still come
    bool operator==(const Option&) const = default;
  };

  // Receipt of `verb` (WILL, WONT, DO or DONT) for `option`. `accept` says
  // whether a request to enable an option that is off is agreed. Appends
  // the reply, if one is due, to `out`; says whether the option was enabled
  // or disabled by it.
  Change Receive(std::uint8_t verb, std::uint8_t option, bool accept, std::string& out);
  // Asks for `option` on `side` to be on (`on`) or off: sends the request
  // when nothing is under way, queues it behind the request under way, takes
  // back a queued one, and does nothing when the option is as asked already.
  void Request(Side side, std::uint8_t option, bool on, std::string& out);
  // A line of input has arrived: settles the disables still waiting (see
  // above), sending the enable queued behind one.
  void LineReceived(std::string& out);

  const Option& Get(Side side, std::uint8_t option) const {
    return sides[static_cast<std::size_t>(side)][option];
  }
  bool Enabled(Side side, std::uint8_t option) const {
    return Get(side, option).state == State::Yes;
  }

 private:
  Option& at(Side side, std::uint8_t option) {
    return sides[static_cast<std::size_t>(side)][option];
  }

  std::array<std::array<Option, 256>, 2> sides{};
};

}  // namespace telnet
