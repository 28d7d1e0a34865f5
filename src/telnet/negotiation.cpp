#include "telnet/negotiation.h"

#include "telnet/codes.h"

namespace telnet {
namespace {

using Side = Negotiation::Side;
using State = Negotiation::State;

void send(std::string& out, std::uint8_t verb, std::uint8_t option) {
  out += static_cast<char>(IAC);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

// The verbs we send for `side`: to enable and to disable.
std::uint8_t yesVerb(Side side) { return side == Side::Us ? WILL : DO; }
std::uint8_t noVerb(Side side) { return side == Side::Us ? WONT : DONT; }

}  // namespace

Negotiation::Change Negotiation::Receive(std::uint8_t verb, std::uint8_t option, bool accept,
                                         std::string& out) {
  const Side side = verb == DO || verb == DONT ? Side::Us : Side::Him;
  const bool positive = verb == DO || verb == WILL;
  auto& o = at(side, option);
  if (o.unacked) {
    // A client that acknowledges sends it before anything else about the
    // option, so whatever comes first settles the question.
    o.unacked = false;
    if (!positive) return Change::None;
  }
  const auto yes = yesVerb(side), no = noVerb(side);
  if (positive) {
    switch (o.state) {
      case State::No:
        if (!accept) {
          send(out, no, option);
          return Change::None;
        }
        o.state = State::Yes;
        send(out, yes, option);
        return Change::Enabled;
      case State::Yes:
        return Change::None;
      case State::WantNo:
        // Our disable answered by an enable: a faulty peer. Taken as the
        // option being on only when that was asked for next.
        o.state = o.opposite ? State::Yes : State::No;
        o.opposite = false;
        return o.state == State::Yes ? Change::Enabled : Change::None;
      case State::WantYes:
        if (!o.opposite) {
          o.state = State::Yes;
          return Change::Enabled;
        }
        o.state = State::WantNo;
        o.opposite = false;
        send(out, no, option);
        return Change::None;
    }
  }
  switch (o.state) {
    case State::No:
      return Change::None;
    case State::Yes:
      o.state = State::No;
      send(out, no, option);
      return Change::Disabled;
    case State::WantNo:
      if (!o.opposite) {
        o.state = State::No;
        return Change::None;
      }
      o.state = State::WantYes;
      o.opposite = false;
      send(out, yes, option);
      return Change::None;
    case State::WantYes:  // refused
      o.state = State::No;
      o.opposite = false;
      return Change::None;
  }
  return Change::None;
}

void Negotiation::Request(Side side, std::uint8_t option, bool on, std::string& out) {
  auto& o = at(side, option);
  switch (o.state) {
    case State::No:
      if (on) {
        o.state = State::WantYes;
        send(out, yesVerb(side), option);
      }
      break;
    case State::Yes:
      if (!on) {
        o.state = State::WantNo;
        send(out, noVerb(side), option);
      }
      break;
    case State::WantNo:
      o.opposite = on;
      break;
    case State::WantYes:
      o.opposite = !on;
      break;
  }
}

void Negotiation::LineReceived(std::string& out) {
  for (const auto side : {Side::Us, Side::Him}) {
    for (std::size_t option = 0; option < 256; ++option) {
      auto& o = sides[static_cast<std::size_t>(side)][option];
      if (o.state != State::WantNo) continue;
      o.unacked = true;
      if (o.opposite) {
        o.state = State::WantYes;
        o.opposite = false;
        send(out, yesVerb(side), static_cast<std::uint8_t>(option));
      } else {
        o.state = State::No;
      }
    }
  }
}

}  // namespace telnet
