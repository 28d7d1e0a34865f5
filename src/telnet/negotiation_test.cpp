#include "telnet/negotiation.h"

#include <gtest/gtest.h>

#include <string>

#include "telnet/codes.h"

namespace telnet {
namespace {

using Side = Negotiation::Side;
using State = Negotiation::State;
using Change = Negotiation::Change;
using Option = Negotiation::Option;

constexpr std::uint8_t option = 1;

enum class Event { Positive, Negative, On, Off, Line };
enum class Reply { None, Yes, No };

// A negotiation with `option` on `side` brought to `from` the way a
// connection gets there: by our requests and the peer's answers.
Negotiation reached(Side side, Option from) {
  Negotiation n;
  std::string out;
  const bool ours = side == Side::Us;
  const std::uint8_t positive = ours ? DO : WILL;
  switch (from.state) {
    case State::No:
      break;
    case State::Yes:
      n.Request(side, option, true, out);
      n.Receive(positive, option, true, out);
      break;
    case State::WantNo:
      n.Request(side, option, true, out);
      n.Receive(positive, option, true, out);
      n.Request(side, option, false, out);
      if (from.opposite) n.Request(side, option, true, out);
      break;
    case State::WantYes:
      n.Request(side, option, true, out);
      if (from.opposite) n.Request(side, option, false, out);
      break;
  }
  EXPECT_EQ(n.Get(side, option), from);
  return n;
}

// RFC 1143's table (its section 7): each state and queue bit, each event;
// the same for our side and the client's. "Positive" is the peer's WILL
// (his side) or DO (ours); "On" and "Off" are our own decisions; "Line" is
// a line of input, which settles a disable the peer never acknowledged.
TEST(NegotiationTest, FollowsTheQMethod) {
  const Option no{}, yes{State::Yes}, wantNo{State::WantNo}, wantNoOpp{State::WantNo, true},
      wantYes{State::WantYes}, wantYesOpp{State::WantYes, true};
  const struct {
    Option from;
    Event event;
    Reply reply;
    Option to;
    Change change = Change::None;
    bool accept = true;
  } cases[] = {
      {no, Event::Positive, Reply::Yes, yes, Change::Enabled},
      {no, Event::Positive, Reply::No, no, Change::None, false},
      {yes, Event::Positive, Reply::None, yes},
      {wantNo, Event::Positive, Reply::None, no},  // error: DONT answered by WILL
      {wantNoOpp, Event::Positive, Reply::None, yes, Change::Enabled},
      {wantYes, Event::Positive, Reply::None, yes, Change::Enabled},
      {wantYes, Event::Positive, Reply::None, yes, Change::Enabled, false},  // asked: no choice
      {wantYesOpp, Event::Positive, Reply::No, wantNo},

      {no, Event::Negative, Reply::None, no},
      {yes, Event::Negative, Reply::No, no, Change::Disabled},
      {wantNo, Event::Negative, Reply::None, no},
      {wantNoOpp, Event::Negative, Reply::Yes, wantYes},
      {wantYes, Event::Negative, Reply::None, no},
      {wantYesOpp, Event::Negative, Reply::None, no},

      {no, Event::On, Reply::Yes, wantYes},
      {yes, Event::On, Reply::None, yes},
      {wantNo, Event::On, Reply::None, wantNoOpp},
      {wantNoOpp, Event::On, Reply::None, wantNoOpp},
      {wantYes, Event::On, Reply::None, wantYes},
      {wantYesOpp, Event::On, Reply::None, wantYes},

      {no, Event::Off, Reply::None, no},
      {yes, Event::Off, Reply::No, wantNo},
      {wantNo, Event::Off, Reply::None, wantNo},
      {wantNoOpp, Event::Off, Reply::None, wantNo},
      {wantYes, Event::Off, Reply::None, wantYesOpp},
      {wantYesOpp, Event::Off, Reply::None, wantYesOpp},

      {no, Event::Line, Reply::None, no},
      {yes, Event::Line, Reply::None, yes},
      {wantNo, Event::Line, Reply::None, {State::No, false, true}},
      {wantNoOpp, Event::Line, Reply::Yes, {State::WantYes, false, true}},
      {wantYes, Event::Line, Reply::None, wantYes},
      {wantYesOpp, Event::Line, Reply::None, wantYesOpp},
  };
  for (const auto side : {Side::Us, Side::Him}) {
    const bool ours = side == Side::Us;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (ours ? "us " : "him ") << static_cast<int>(c.from.state)
                                      << (c.from.opposite ? " opposite" : "") << " event "
                                      << static_cast<int>(c.event));
      auto n = reached(side, c.from);
      std::string out;
      auto change = Change::None;
      switch (c.event) {
        case Event::Positive:
          change = n.Receive(ours ? DO : WILL, option, c.accept, out);
          break;
        case Event::Negative:
          change = n.Receive(ours ? DONT : WONT, option, c.accept, out);
          break;
        case Event::On:
        case Event::Off:
          n.Request(side, option, c.event == Event::On, out);
          break;
        case Event::Line:
          n.LineReceived(out);
          break;
      }
      std::string want;
      if (c.reply != Reply::None) {
        const bool y = c.reply == Reply::Yes;
        want = {static_cast<char>(IAC),
                static_cast<char>(ours ? (y ? WILL : WONT) : (y ? DO : DONT)),
                static_cast<char>(option)};
      }
      EXPECT_EQ(out, want);
      EXPECT_EQ(n.Get(side, option), c.to);
      EXPECT_EQ(change, c.change);
      const Side other = ours ? Side::Him : Side::Us;
      EXPECT_EQ(n.Get(other, option), Option{}) << "the other side is apart";
    }
  }
}

// A disable settled by a line of input: the acknowledgement that still
// comes is not taken for a refusal of what was asked since; once the peer
// has said anything else about the option, a refusal is a refusal again.
TEST(NegotiationTest, ALateAcknowledgementOfASettledDisableChangesNothing) {
  std::string out;
  Negotiation n;
  n.Request(Side::Us, option, true, out);
  n.Receive(DO, option, true, out);
  n.Request(Side::Us, option, false, out);
  n.LineReceived(out);
  n.Request(Side::Us, option, true, out);
  EXPECT_EQ(out, std::string{"\xff\xfb\x01\xff\xfc\x01\xff\xfb\x01"});
  out.clear();
  EXPECT_EQ(n.Receive(DONT, option, true, out), Change::None);
  EXPECT_EQ(n.Get(Side::Us, option), (Option{State::WantYes}));
  EXPECT_EQ(n.Receive(DO, option, true, out), Change::Enabled);
  EXPECT_EQ(out, "");

  // A peer that never acknowledges: its agreement clears the mark.
  n.Request(Side::Us, option, false, out);
  n.LineReceived(out);
  n.Request(Side::Us, option, true, out);
  EXPECT_EQ(n.Receive(DO, option, true, out), Change::Enabled);
  n.Request(Side::Us, option, false, out);
  EXPECT_EQ(n.Receive(DONT, option, true, out), Change::None);
  EXPECT_EQ(n.Get(Side::Us, option), Option{});
  EXPECT_EQ(n.Receive(DONT, option, true, out), Change::None);
  EXPECT_EQ(out, std::string{"\xff\xfc\x01\xff\xfb\x01\xff\xfc\x01"});
}

}  // namespace
}  // namespace telnet
