#include "telnet/session.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace telnet {
namespace {

std::string cmd(char verb, char option) { return std::string{'\xff', verb, option}; }
std::string sb(char option, std::string_view body) {
  return std::string{'\xff', '\xfa', option} + std::string(body) + "\xff\xf0";
}
const char WILL = '\xfb', WONT = '\xfc', DO = '\xfd', DONT = '\xfe';
const std::string offers =
    cmd(WILL, 25) + cmd(WILL, 42) + cmd(WILL, 70) + cmd(WILL, '\xc9') + cmd(DO, 31) + cmd(DO, 24);

// Feeds `bytes`; returns the replies. The data must be what is left of it.
std::string feed(Session& s, std::string bytes, std::string_view data = "") {
  const auto n = s.Feed(bytes);
  EXPECT_EQ(std::string_view(bytes.data(), n), data);
  return s.TakeReplies();
}

MsspVariables someMssp() { return {{"NAME", "Lodestar"}, {"PLAYERS", "2"}}; }

TEST(SessionTest, WithoutNegotiationOnlyDecodes) {
  Session s(false, someMssp);
  EXPECT_EQ(s.Offers(), "");
  EXPECT_EQ(feed(s,
                 "hi" + cmd(DO, 25) + cmd(DO, 70) + cmd(WILL, 24) +
                     sb(31, std::string("\0\x64\0\x20", 4)) + "\r\n",
                 "hi\r\n"),
            "");
  EXPECT_EQ(s.Width(), defaultWidth);
  EXPECT_EQ(s.Echo(true), "");
  EXPECT_EQ(s.PromptEnd(), "");
  EXPECT_FALSE(s.Telnet());
}

TEST(SessionTest, AClientThatAnswersNothingGetsOnlyTheOffers) {
  Session s(true, someMssp);
  EXPECT_EQ(s.Offers(), offers);
  EXPECT_EQ(feed(s, "account\r\n", "account\r\n"), "");
  EXPECT_EQ(s.Echo(true), "");
  EXPECT_EQ(s.Echo(false), "");
  EXPECT_EQ(s.PromptEnd(), "");
  EXPECT_EQ(s.Width(), defaultWidth);
  EXPECT_TRUE(s.Colour());
}

TEST(SessionTest, MarksPromptsAsAgreed) {
  const struct {
    std::string name, answers, replies, end;
  } cases[] = {
      {"EOR agreed", cmd(DO, 25), "", "\xff\xef"},
      {"EOR refused", cmd(DONT, 25), "", "\xff\xf9"},
      {"EOR refused, go-ahead suppressed", cmd(DONT, 25) + cmd(DO, 3), cmd(WILL, 3), ""},
      {"EOR agreed and go-ahead suppressed", cmd(DO, 3) + cmd(DO, 25), cmd(WILL, 3), "\xff\xef"},
      {"only a NOP", "\xff\xf1", "", "\xff\xf9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(true);
    s.Offers();
    EXPECT_EQ(feed(s, c.answers), c.replies);
    EXPECT_EQ(s.PromptEnd(), c.end);
  }
}

TEST(SessionTest, RefusesWhatItDoesNotSpeak) {
  Session s(true);
  s.Offers();
  EXPECT_EQ(feed(s, cmd(DO, 99) + cmd(WILL, 98) + cmd(DO, 1)),
            cmd(WONT, 99) + cmd(DONT, 98) + cmd(WONT, 1));
  // Asked again after the refusal: a new request, refused again.
  EXPECT_EQ(feed(s, cmd(DO, 99) + cmd(WILL, 98)), cmd(WONT, 99) + cmd(DONT, 98));
  // Acknowledgements of what is already agreed or refused are not answered.
  EXPECT_EQ(feed(s, cmd(DO, 25) + cmd(DO, 25) + cmd(WONT, 98) + cmd(DONT, 99)), "");
  // Switching off an agreed option is acknowledged once.
  EXPECT_EQ(feed(s, cmd(DONT, 25) + cmd(DONT, 25)), cmd(WONT, 25));
  // A refused offer is not made again, and agreeing later enables it.
  EXPECT_EQ(feed(s, cmd(DONT, 42) + cmd(DO, 42)), cmd(WILL, 42) + sb(42, "\x01;UTF-8"));
}

TEST(SessionTest, HidesInputAroundAPassword) {
  Session s(true);
  s.Offers();
  feed(s, cmd(DO, 25));
  EXPECT_EQ(s.Echo(true), cmd(WILL, 1));
  EXPECT_EQ(s.Echo(true), "") << "asked once";
  // The client echoes nothing now, not even the line end: the server does.
  EXPECT_EQ(feed(s, cmd(DO, 1) + "secret\r\n", "secret\r\n"), "\r\n");
  EXPECT_EQ(feed(s, "sec", "sec"), "");
  EXPECT_EQ(feed(s, "ret\nagain\n", "ret\nagain\n"), "\r\n\r\n");
  EXPECT_EQ(s.Echo(false), cmd(WONT, 1));
  EXPECT_EQ(feed(s, "shown\n", "shown\n"), "") << "the client echoes again";
  EXPECT_EQ(feed(s, cmd(DONT, 1)), "") << "an acknowledgement";

  // A client that keeps echoing gets no line break of ours.
  EXPECT_EQ(s.Echo(true), cmd(WILL, 1));
  EXPECT_EQ(feed(s, cmd(DONT, 1) + "x\n", "x\n"), "");
  EXPECT_EQ(s.Echo(false), "");

  // Taken back before the answer came: the agreement that comes is
  // answered with the withdrawal, and its acknowledgement ends it.
  EXPECT_EQ(s.Echo(true), cmd(WILL, 1));
  EXPECT_EQ(s.Echo(false), "");
  EXPECT_EQ(feed(s, cmd(DO, 1)), cmd(WONT, 1));
  EXPECT_EQ(feed(s, cmd(DONT, 1) + "x\n", "x\n"), "");
  EXPECT_EQ(s.Echo(false), "");
}

// How a client answers ECHO: agreeing and acknowledging at once (GNU
// telnet, TinyFugue); agreeing but never acknowledging WONT (TinTin++);
// acknowledging, but only after the server's next step (a slow link);
// answering nothing.
enum class Kind { Acknowledging, Silent, Late, Mute };

// A client with its user, as far as ECHO goes, talking to a Session.
struct dialogue {
  // The client has answered the offers: it speaks telnet.
  explicit dialogue(Kind kind) : kind(kind) {
    s.Offers();
    std::string answer = cmd(DO, 25);
    s.Feed(answer);
    s.TakeReplies();
  }

  // The server asks to hide (`true`) or show what is typed.
  void echo(bool hide) { server(s.Echo(hide)); }
  // The user types `line` once the client has seen all the server sent;
  // records it when the client shows it.
  void type(std::string_view line, bool secret) {
    deliver();
    if (secret && echoes) shown.emplace_back(line);
    std::string bytes = std::string(line) + "\n";
    ours = 0;
    EXPECT_EQ(s.Feed(bytes), bytes.size());
    const auto replies = s.TakeReplies();
    EXPECT_EQ(replies, echoes ? "" : "\r\n")
        << "a line break for each line the client did not echo";
  }

  // What the client does with the server's bytes.
  void server(std::string_view bytes) {
    for (auto at = bytes.find("\xff"); at != std::string_view::npos;
         at = bytes.find("\xff", at + 3)) {
      ASSERT_LE(at + 3, bytes.size());
      if (bytes[at + 2] != 1) continue;
      EXPECT_LE(++ours, 1) << "two requests about ECHO with no word from the client between them";
      if (kind == Kind::Mute) continue;
      if (bytes[at + 1] == WILL && echoes) {
        echoes = false;
        held += cmd(DO, 1);
      } else if (bytes[at + 1] == WONT && !echoes) {
        echoes = true;
        if (kind != Kind::Silent) held += cmd(DONT, 1);
      }
    }
    if (kind != Kind::Late) deliver();
  }
  // The client's answers reach the server, and so on until all is said.
  void deliver() {
    for (int round = 0; !held.empty(); ++round) {
      ASSERT_LT(round, 4) << "the negotiation does not end";
      std::string bytes = std::exchange(held, {});
      ours = 0;
      EXPECT_EQ(s.Feed(bytes), 0u);
      server(s.TakeReplies());
    }
  }

  const Kind kind;
  Session s{true};
  bool echoes = true;              // the client shows what is typed
  std::string held;                // its answers not yet sent
  int ours = 0;                    // ECHO commands of the server since the client last spoke
  std::vector<std::string> shown;  // secrets the client showed
};

TEST(SessionTest, KeepsPasswordsHiddenWhateverTheClientAnswers) {
  for (const auto kind : {Kind::Acknowledging, Kind::Silent, Kind::Late, Kind::Mute}) {
    SCOPED_TRACE(static_cast<int>(kind));
    dialogue d(kind);
    // The front end's way: echo stays hidden from one password question to
    // the next. A new account, the menu, then PASSWORD (old, new, again).
    d.echo(true);
    d.type("first", true);
    d.type("first", true);
    d.echo(false);
    d.type("1", false);
    d.type("look", false);
    d.echo(true);
    d.type("first", true);
    d.type("second", true);
    d.type("second", true);
    d.echo(false);
    d.type("look", false);
    d.deliver();
    EXPECT_TRUE(d.echoes) << "echo is back with the client";
    if (kind == Kind::Mute) {
      EXPECT_EQ(d.shown.size(), 5u);
    } else {
      EXPECT_EQ(d.shown, std::vector<std::string>{});
    }
  }
  // Showing and hiding at once, before any answer came: the requests queue
  // behind each other, and the second question is hidden before it is answered.
  for (const auto kind : {Kind::Acknowledging, Kind::Late}) {
    SCOPED_TRACE(static_cast<int>(kind));
    dialogue d(kind);
    d.echo(true);
    d.type("first", true);
    d.echo(false);
    d.echo(true);
    d.type("first", true);
    d.echo(false);
    d.deliver();
    EXPECT_TRUE(d.echoes);
    EXPECT_EQ(d.shown, std::vector<std::string>{});
  }
}

// The next process knows nothing of what was asked: a client asked to stop
// echoing is told to echo again, answered or not.
TEST(SessionTest, ReleasesTheEchoForTheNextProcess) {
  Session s(true);
  s.Offers();
  EXPECT_EQ(s.Release(), "") << "never asked";
  feed(s, cmd(DO, 25));
  EXPECT_EQ(s.Echo(true), cmd(WILL, 1));
  EXPECT_EQ(s.Release(), cmd(WONT, 1)) << "asked, no answer yet";
  feed(s, cmd(DO, 1));
  EXPECT_EQ(s.Release(), cmd(WONT, 1)) << "agreed";
  EXPECT_EQ(s.Echo(false), cmd(WONT, 1));
  EXPECT_EQ(s.Release(), "") << "told already";
  feed(s, cmd(DONT, 1));
  EXPECT_EQ(s.Release(), "");
}

// COMPRESS2 is offered only when the connection may compress; the turns
// say where in the replies the stream starts and ends.
TEST(SessionTest, CompressionTurnsOnAfterItsSubnegotiationAndOffBeforeTheWont) {
  Session off(true, someMssp);
  EXPECT_EQ(off.Offers(), offers);
  EXPECT_EQ(feed(off, cmd(DO, 86)), cmd(WONT, 86)) << "not offered: refused";
  EXPECT_TRUE(off.TakeTurns().empty());

  Session s(true, someMssp, true);
  EXPECT_EQ(s.Offers(), cmd(WILL, 25) + cmd(WILL, 42) + cmd(WILL, 70) + cmd(WILL, '\xc9') +
                            cmd(WILL, 86) + cmd(DO, 31) + cmd(DO, 24));
  // Replies before and after the start stay on either side of it.
  std::string bytes = cmd(DO, 42) + cmd(DO, 86) + cmd(DO, 70);
  s.Feed(bytes);
  const auto replies = s.TakeReplies();
  const auto start = sb(86, "");
  ASSERT_EQ(replies.find(start), sb(42, "\x01;UTF-8").size()) << "after the CHARSET request";
  EXPECT_EQ(replies.find("\xff\xfa\x46", 1), replies.find(start) + start.size())
      << "MSSP right after";
  const auto turns = s.TakeTurns();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_TRUE(turns[0].on);
  EXPECT_EQ(turns[0].at, replies.find(start) + start.size());
  EXPECT_EQ(feed(s, cmd(DO, 86)), "") << "agreed already";
  EXPECT_TRUE(s.TakeTurns().empty());

  bytes = cmd(DONT, 86);
  s.Feed(bytes);
  EXPECT_EQ(s.TakeReplies(), cmd(WONT, 86));
  const auto ended = s.TakeTurns();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_FALSE(ended[0].on);
  EXPECT_EQ(ended[0].at, 0u) << "the stream ends before the reply";

  Session refused(true, someMssp, true);
  refused.Offers();
  EXPECT_EQ(feed(refused, cmd(DONT, 86)), "");
  EXPECT_TRUE(refused.TakeTurns().empty());
}

// The next process offers COMPRESS2 afresh: the client is told it is off.
TEST(SessionTest, ReleasesCompressionForTheNextProcess) {
  Session s(true, someMssp, true);
  s.Offers();
  EXPECT_EQ(s.Release(), cmd(WONT, 86)) << "offered";
  feed(s, cmd(DO, 86) + cmd(DO, 25));
  EXPECT_EQ(s.Echo(true), cmd(WILL, 1));
  EXPECT_EQ(s.Release(), cmd(WONT, 1) + cmd(WONT, 86));
  feed(s, cmd(DONT, 86));
  EXPECT_EQ(s.Release(), cmd(WONT, 1));
}

TEST(SessionTest, TakesTheWindowWidthClamped) {
  const struct {
    int width;
    std::size_t want;
  } cases[] = {{100, 100},       {80, 80},          {5, minWidth},
               {1000, maxWidth}, {0, defaultWidth}, {255, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Session s(true);
    s.Offers();
    std::string body{static_cast<char>(c.width >> 8), static_cast<char>(c.width & 0xff), 0, 40};
    // A 255 in a NAWS body is doubled on the wire.
    std::string wire;
    for (char b : body) wire += b == '\xff' ? std::string("\xff\xff") : std::string(1, b);
    EXPECT_EQ(feed(s, cmd(WILL, 31) + sb(31, wire)), "");
    EXPECT_EQ(s.Width(), c.want);
    EXPECT_EQ(s.Height(), 40u);
  }
}

TEST(SessionTest, LearnsTheTerminalThroughTType) {
  const std::string send = sb(24, "\x01");
  const struct {
    std::string name;
    std::vector<std::string> answers;
    std::string client, terminal;
    std::optional<std::uint32_t> mtts;
    bool colour;
  } cases[] = {
      {"MTTS",
       {"TINTIN++", "XTERM-256COLOR", "MTTS 2825"},
       "TINTIN++",
       "XTERM-256COLOR",
       2825,
       true},
      {"MTTS without ANSI", {"BLIND", "DUMB", "MTTS 64"}, "BLIND", "DUMB", 64, false},
      {"one type repeated", {"XTERM", "XTERM"}, "XTERM", "XTERM", std::nullopt, true},
      {"dumb terminal", {"DUMB", "DUMB"}, "DUMB", "DUMB", std::nullopt, false},
      {"a list that starts over", {"TF", "ANSI", "ANSI"}, "TF", "ANSI", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(true);
    s.Offers();
    EXPECT_EQ(feed(s, cmd(WILL, 24)), send);
    std::string last;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      EXPECT_FALSE(s.TakeIdentity());
      last = feed(s, sb(24, std::string(1, '\0') + c.answers[i]));
    }
    EXPECT_EQ(last, "") << "the exchange ended";
    const auto id = s.TakeIdentity();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->client, c.client);
    EXPECT_EQ(id->terminal, c.terminal);
    EXPECT_EQ(id->mtts, c.mtts);
    EXPECT_EQ(s.Colour(), c.colour);
    EXPECT_FALSE(s.TakeIdentity()) << "told once";
    EXPECT_EQ(feed(s, sb(24, std::string(1, '\0') + "LATE")), "");
  }
}

// What the terminal can show, once TTYPE and CHARSET have been answered.
TEST(SessionTest, TellsATerminalThatShowsOnlyAscii) {
  const auto ttype = [](std::initializer_list<std::string_view> names) {
    std::string all = cmd(WILL, 24);
    for (const auto n : names) all += sb(24, std::string(1, '\0') + std::string(n));
    return all;
  };
  const auto accepted = cmd(DO, 42) + sb(42, "\x02UTF-8");
  const struct {
    std::string name, answers;
    bool settled, ascii, screenReader;
  } cases[] = {
      {"nothing answered", "", false, false, false},
      {"MTTS with UTF-8", ttype({"MUDLET", "ANSI", "MTTS 2829"}) + cmd(DONT, 42), true, false,
       false},
      {"MTTS without UTF-8", ttype({"OLD", "ANSI", "MTTS 9"}) + cmd(DONT, 42), true, true, false},
      {"no MTTS (TinyFugue)", ttype({"TINYFUGUE", "ANSI-ATTR", "ANSI", "ANSI"}) + cmd(DONT, 42),
       true, true, false},
      {"no MTTS, CHARSET agreed", ttype({"XTERM", "XTERM"}) + accepted, true, false, false},
      {"CHARSET refused", ttype({"X", "ANSI", "MTTS 9"}) + cmd(DO, 42) + sb(42, "\x03"), true, true,
       false},
      {"CHARSET not yet answered", ttype({"X", "X"}) + cmd(DO, 42), false, true, false},
      {"TTYPE refused", cmd(WONT, 24) + cmd(DONT, 42), true, false, false},
      {"TTYPE under way", cmd(WILL, 24) + cmd(DONT, 42), false, false, false},
      {"screen reader", ttype({"BLIND", "ANSI", "MTTS 69"}) + cmd(DONT, 42), true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(true);
    s.Offers();
    feed(s, c.answers);
    EXPECT_EQ(s.Settled(), c.settled);
    EXPECT_EQ(s.Ascii(), c.ascii);
    EXPECT_EQ(s.ScreenReader(), c.screenReader);
  }
  Session off(false);
  EXPECT_TRUE(off.Settled());
  feed(off, ttype({"OLD", "ANSI", "MTTS 64"}));
  EXPECT_FALSE(off.Ascii()) << "without negotiation the bytes go as they are";
  EXPECT_FALSE(off.ScreenReader());
}

TEST(SessionTest, OffersUtf8AsCharset) {
  Session s(true);
  s.Offers();
  EXPECT_EQ(feed(s, cmd(DO, 42)), sb(42, "\x01;UTF-8"));
  EXPECT_FALSE(s.Utf8());
  feed(s, sb(42, "\x02UTF-8"));
  EXPECT_TRUE(s.Utf8());
  feed(s, sb(42, "\x03"));
  EXPECT_FALSE(s.Utf8());
  // The client's own request.
  EXPECT_EQ(feed(s, cmd(WILL, 42) + sb(42, "\x01 ISO-8859-1 utf-8")),
            cmd(DO, 42) + sb(42, "\x02UTF-8"));
  EXPECT_EQ(feed(s, sb(42, "\x01;ISO-8859-1")), sb(42, "\x03"));
}

TEST(SessionTest, AnswersMsspCrawlers) {
  Session s(true, [] { return MsspVariables{{"NAME", "Lode\xffstar"}, {"PLAYERS", "2"}}; });
  s.Offers();
  EXPECT_EQ(feed(s, cmd(DO, 70)), sb(70,
                                     "\x01NAME\x02Lodestar\x01PLAYERS\x02"
                                     "2"));
  EXPECT_EQ(feed(s, cmd(DONT, 70) + cmd(DO, 70)), cmd(WONT, 70) + cmd(WILL, 70)) << "sent once";
}

TEST(SessionTest, SendsGmcpOnlyForAnnouncedPackages) {
  Session s(true);
  s.Offers();
  auto hello = [&](std::string_view message) { return feed(s, sb('\xc9', message)); };
  hello(R"(Core.Supports.Set ["Room 1"])");
  EXPECT_FALSE(s.Takes("Room.Info")) << "GMCP not yet agreed";
  feed(s, cmd(DO, '\xc9'));
  hello(R"(Core.Hello {"client":"Mudlet","version":"4.17"})");
  hello(R"(Core.Supports.Set ["Room 1", "Comm.Channel 1", 7])");
  EXPECT_TRUE(s.Takes("Room.Info"));
  EXPECT_TRUE(s.Takes("Comm.Channel.Text"));
  EXPECT_FALSE(s.Takes("Char.Name"));
  hello(R"(core.supports.add ["char 1"])");
  EXPECT_TRUE(s.Takes("Char.Name"));
  hello(R"(Core.Supports.Remove ["Room"])");
  EXPECT_FALSE(s.Takes("Room.Info"));
  hello(R"(Core.Supports.Set [unterminated)");
  EXPECT_TRUE(s.Takes("Char.Name")) << "bad JSON changes nothing";
  hello(R"(Core.Supports.Set ["Comm 1"])");
  EXPECT_TRUE(s.Takes("Comm.Channel.Text"));
  EXPECT_FALSE(s.Takes("Char.Name"));
  EXPECT_FALSE(s.Takes("Char"));
  feed(s, cmd(DONT, '\xc9'));
  EXPECT_FALSE(s.Takes("Comm.Channel.Text"));

  EXPECT_EQ(Session::Gmcp("Char.Name", "{\"name\":\"\xff\"}"),
            sb('\xc9', "Char.Name {\"name\":\"\xff\xff\"}"));
}

}  // namespace
}  // namespace telnet
