// Telnet at the edge, read on the wire: input decoded on every connection,
// and with Telnet.Negotiate the offers, hidden passwords, marked prompts,
// the window width, MSSP and GMCP. Also what a listener receives of another
// player's typed text.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/server.h"
#include "text/text.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

const char WILL = '\xfb', WONT = '\xfc', DO = '\xfd', DONT = '\xfe';
std::string cmd(char verb, char option) { return std::string{'\xff', verb, option}; }
std::string sb(char option, std::string_view body) {
  return std::string{'\xff', '\xfa', option} + std::string(body) + "\xff\xf0";
}
const std::string eor = "\xff\xef", ga = "\xff\xf9";
const std::string offers =
    cmd(WILL, 25) + cmd(WILL, 42) + cmd(WILL, 70) + cmd(WILL, '\xc9') + cmd(DO, 31) + cmd(DO, 24);
const std::string negotiate = "Telnet.Negotiate: true\n";

constexpr std::string_view accountQuestion =
    "Enter your account ID or just press enter to create a new account, enter QUIT to leave the "
    "server:";
constexpr std::string_view passwordQuestion =
    "Enter the password for your account ID or just press enter to cancel:";
const std::string welcomeBack = "\033[32mWelcome back Alice!\033[0m";

// Reads until `want` has arrived; returns (and takes) all that arrived.
std::string until(Terminal& t, std::string_view want) {
  EXPECT_TRUE(t.ReadUntil(want, 5s)) << "no " << testing::PrintToString(std::string(want))
                                     << "; got " << testing::PrintToString(t.Received());
  return t.Take();
}

// Reads until `n` prompts have arrived; returns (and takes) all that arrived.
std::string prompts(Terminal& t, int n, std::string_view mark = "") {
  std::string got;
  const std::string p = std::string(prompt) + std::string(mark);
  for (int found = 0; found < n;) {
    if (!t.ReadUntil(p, 5s)) {
      ADD_FAILURE() << "no prompt; got " << testing::PrintToString(got + t.Received());
      break;
    }
    got += t.Take();
    found = 0;
    for (auto at = got.find(p); at != std::string::npos; at = got.find(p, at + 1)) ++found;
  }
  return got;
}

// A connection that has read the offers and sent `answers` at once.
std::unique_ptr<Terminal> answering(const Server& server, std::string_view answers) {
  auto t = server.Connect();
  until(*t, offers);
  t->Send(answers);
  return t;
}

// Alice in the game over a connection that agreed to EOR and to the
// server's echo, each prompt up to the game's read.
std::unique_ptr<Terminal> aliceInTheGame(const Server& server) {
  auto t = answering(server, cmd(DO, 25));
  prompts(*t, 1, eor);
  t->Send("account0001\n");
  prompts(*t, 1, eor);
  t->Send(cmd(DO, 1) + "password0001\n");
  prompts(*t, 1, eor);
  t->Send("1\n");
  prompts(*t, 1, eor);
  return t;
}

// Makes account0001 with Alice and leaves from the menu.
void makeAlice(const Server& server) {
  auto t = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(t);
  Answer(*t, "quit");
  t->Send("0\n");
  ASSERT_TRUE(t->ReadToEnd(5s));
}

// The GMCP messages in `wire`, by name, in order.
std::vector<std::pair<std::string, nlohmann::json>> gmcp(std::string_view wire) {
  std::vector<std::pair<std::string, nlohmann::json>> found;
  const std::string start = "\xff\xfa\xc9", end = "\xff\xf0";
  for (auto at = wire.find(start); at != std::string_view::npos; at = wire.find(start, at + 1)) {
    const auto body = wire.substr(at + start.size(), wire.find(end, at) - at - start.size());
    const auto space = body.find(' ');
    found.emplace_back(std::string(body.substr(0, space)),
                       nlohmann::json::parse(body.substr(space + 1), nullptr, false));
  }
  return found;
}

TEST(TelnetTest, NegotiationAroundTheAccountIdStillLogsIn) {
  Server server;
  ASSERT_TRUE(server.Running());
  makeAlice(server);
  const std::string login = cmd(DO, 24) + cmd(WILL, 31) + sb(31, "\x00\x50\x00\x18"s) +
                            "acc\xff\xf1ount0001" + "\r\0"s + "pass" + sb('\xc9', "Core.Hello {}") +
                            "word0001" + cmd(DONT, 1) + "\r\n";
  for (const bool byteAtATime : {false, true}) {
    SCOPED_TRACE(byteAtATime ? "byte at a time" : "one packet");
    auto t = Greeted(server);
    ASSERT_TRUE(t);
    if (byteAtATime) {
      for (const char c : login) {
        t->Send(std::string(1, c));
        std::this_thread::sleep_for(1ms);
      }
    } else {
      t->Send(login);
    }
    EXPECT_EQ(prompts(*t, 2), Reply({passwordQuestion}) + Reply({welcomeBack, menu}))
        << "no negotiation by default";
    t->Send("0\n");
    ASSERT_TRUE(t->ReadToEnd(5s));
  }
}

TEST(TelnetTest, TheLongestLineCountsOnlyDataBytes) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto t = Greeted(server);
  ASSERT_TRUE(t);
  // `n` data bytes, one of them an escaped 255, with commands between them.
  const auto line = [](std::size_t n) {
    std::string l = "\xff\xff";
    for (std::size_t i = 1; i < n; ++i)
      l += i % 50 ? "x" : "x\xff\xf1" + sb(31, "\x00\x50\x00\x18"s);
    return l + "\n";
  };
  t->Send(line(511));
  EXPECT_EQ(prompts(*t, 1), Reply({passwordQuestion}));
  t->Send("\n" + line(512));
  EXPECT_EQ(prompts(*t, 2), Reply({"\033[33mLogin cancelled.\n\033[0m", accountQuestion}) +
                                "\033[31m\r\nYou type too much.\r\n\033[35m>");
}

TEST(TelnetTest, AClientThatIgnoresEveryOfferPlaysNormally) {
  Server server(negotiate);
  ASSERT_TRUE(server.Running());
  auto t = server.Connect();
  EXPECT_EQ(until(*t, greeting), offers + std::string(greeting));
  EXPECT_EQ(Answer(*t, "account0001"), Reply({passwordQuestion}));
  EXPECT_EQ(Answer(*t, ""), Reply({"\033[33mLogin cancelled.\n\033[0m", accountQuestion}));
  t.reset();
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);
  const auto look = Answer(*alice, "look");
  EXPECT_EQ(look.find("\033[36mThe Test Room"), 0u) << look;
  EXPECT_EQ(look.find('\xff'), std::string::npos);
}

TEST(TelnetTest, PasswordsAreNotEchoed) {
  Server server(negotiate);
  ASSERT_TRUE(server.Running());
  auto t = answering(server, cmd(DO, 25));
  EXPECT_EQ(until(*t, eor), std::string(greeting) + eor);
  struct step {
    std::string send, want;
  };
  const auto question = [](std::string_view q) { return Reply({q}) + eor; };
  const step steps[] = {
      {"\n", ""},
      // The password questions: the client is asked to stop echoing first;
      // echo stays with the server until the last of them is answered, and
      // the server echoes the line break of each answer.
      {"account0001\n",
       cmd(WILL, 1) + question("Enter a password to use for your account ID or just press enter to "
                               "cancel:")},
      {cmd(DO, 1) + "password0001\n",
       "\r\n" + question("Enter your password again to confirm or just press enter to cancel:")},
      {"password0001\n",
       "\r\n" + cmd(WONT, 1) +
           question("Enter a name for your character or just press enter to cancel:")},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.send));
    if (!s.send.empty()) t->Send(s.send);
    const auto got = prompts(*t, 1, eor);
    if (!s.want.empty()) {
      EXPECT_EQ(got, s.want);
    }
  }
  t->Send("Alice\nf\n");
  until(*t, "Select an option:");
  t->Send("0\n");
  ASSERT_TRUE(t->ReadToEnd(5s));

  auto again = answering(server, cmd(DO, 25));
  prompts(*again, 1, eor);
  again->Send("account0001\n");
  EXPECT_EQ(prompts(*again, 1, eor), cmd(WILL, 1) + question(passwordQuestion));
  again->Send(cmd(DO, 1) + "password0001\n");
  EXPECT_EQ(prompts(*again, 1, eor), "\r\n" + cmd(WONT, 1) + Reply({welcomeBack, menu}) + eor);
}

TEST(TelnetTest, PasswordInTheGameKeepsItsAnswersOffTheScreen) {
  Server server(negotiate);
  ASSERT_TRUE(server.Running());
  makeAlice(server);
  auto t = aliceInTheGame(server);
  t->Send("PASSWORD\n");
  auto got = until(*t, cmd(WILL, 1));
  EXPECT_NE(got.find("Enter your current password"), std::string::npos)
      << testing::PrintToString(got);
  t->Send(cmd(DO, 1));
  // Echo stays with the server from the first question to the last answer.
  for (const auto& [send, question] : {std::pair{"password0001\n", "Enter a new password"},
                                       {"password0002\n", "Enter your new password again"}}) {
    t->Send(send);
    got = until(*t, question);
    EXPECT_EQ(got.find("\r\n"), 0u) << "the answer's line break: " << testing::PrintToString(got);
    EXPECT_EQ(got.find(cmd(WONT, 1)), std::string::npos) << testing::PrintToString(got);
    EXPECT_EQ(got.find(cmd(WILL, 1)), std::string::npos) << testing::PrintToString(got);
  }
  // The last answer: echo goes back to the client once the line is handled.
  t->Send("password0002\n");
  got = until(*t, cmd(WONT, 1));
  EXPECT_EQ(got.find("\r\n"), 0u) << testing::PrintToString(got);
  EXPECT_NE(got.find("Your password has been changed."), std::string::npos)
      << testing::PrintToString(got);
}

// A raw client that agrees to every WILL ECHO and acknowledges every WONT
// ECHO the moment each arrives, as GNU telnet does, and refuses the other
// offers; `hidden` is whether the server has the echo as the client sees it.
struct acknowledging {
  Terminal& t;
  bool hidden = false;
  std::size_t scanned = 0;  // of t.Received(): the bytes answered already

  // Reads until `want` has arrived, then on for `settle`, answering as it
  // goes; returns (and takes) all that arrived.
  std::string until(std::string_view want, std::chrono::milliseconds settle = 300ms) {
    const auto limit = std::chrono::steady_clock::now() + 5s;
    std::optional<std::chrono::steady_clock::time_point> end;
    while (!end || std::chrono::steady_clock::now() < *end) {
      t.ReadUntil("\xff\xff\xff", 20ms);  // never comes: reads what there is
      const auto& got = t.Received();
      for (; scanned + 3 <= got.size(); ++scanned) {
        if (got[scanned] != '\xff') continue;
        const char verb = got[scanned + 1], option = got[scanned + 2];
        if (option != 1) {
          if (verb == WILL || verb == DO) t.Send(cmd(verb == WILL ? DONT : WONT, option));
        } else if (verb == WILL && !hidden) {
          hidden = true;
          t.Send(cmd(DO, 1));
        } else if (verb == WONT && hidden) {
          hidden = false;
          t.Send(cmd(DONT, 1));
        }
      }
      if (!end && got.find(want) != std::string::npos)
        end = std::chrono::steady_clock::now() + settle;
      if (!end && std::chrono::steady_clock::now() > limit) {
        ADD_FAILURE() << "no " << want << "; got " << testing::PrintToString(got);
        break;
      }
    }
    scanned = 0;
    return t.Take();
  }
};

TEST(TelnetTest, AClientThatAcknowledgesEveryChangeTypesNoPasswordInTheClear) {
  Server server(negotiate);
  ASSERT_TRUE(server.Running());
  auto t = server.Connect();
  acknowledging client{*t};
  client.until("leave the server:");
  // Each password question is answered with echo hidden; echo comes back
  // with the first question that is not one.
  const struct {
    std::string send, question;
    bool hidden;
  } steps[] = {
      {"\n", "Enter text to use for your new account ID", false},
      {"account0001\n", "Enter a password to use", true},
      {"pass\n", "Password is too short", true},
      {"password0001\n", "Enter your password again", true},
      {"password0009\n", "Passwords do not match", true},
      {"password0001\n", "Enter your password again", true},
      {"password0001\n", "Enter a name for your character", false},
      {"Alice\n", "to be male or female?", false},
      {"f\n", "Select an option:", false},
      {"1\n", "The Test Room", false},
      {"password\n", "Enter your current password", true},
      {"password0001\n", "Enter a new password", true},
      {"password0002\n", "Enter your new password again", true},
      {"password0002\n", "Your password has been changed.", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.send));
    t->Send(s.send);
    const auto got = client.until(s.question);
    EXPECT_EQ(client.hidden, s.hidden) << testing::PrintToString(got);
  }
}

TEST(TelnetTest, PromptsAreMarkedAsTheClientAgreed) {
  Server server(negotiate);
  ASSERT_TRUE(server.Running());
  const struct {
    std::string name, answers, replies, mark;
  } cases[] = {
      {"EOR", cmd(DO, 25), "", eor},
      {"go-ahead", cmd(DONT, 25), "", ga},
      {"go-ahead suppressed", cmd(DONT, 25) + cmd(DO, 3), cmd(WILL, 3), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = answering(server, c.answers);
    EXPECT_EQ(prompts(*t, 1, c.mark), c.replies + std::string(greeting) + c.mark);
    t->Send("account0001\n");
    EXPECT_EQ(prompts(*t, 1, c.mark), cmd(WILL, 1) + Reply({passwordQuestion}) + c.mark);
  }
}

// Without colour the prompt is a bare ">", marked all the same: in the game
// and, once the player is back, in the menu.
TEST(TelnetTest, PromptsWithoutColourAreMarkedToo) {
  Server server(negotiate);
  ASSERT_TRUE(server.Running());
  makeAlice(server);
  auto t = aliceInTheGame(server);
  for (const auto* line : {"COLOUR OFF\n", "LOOK\n", "QUIT\n"}) {
    SCOPED_TRACE(line);
    t->Send(line);
    const auto got = until(*t, ">" + eor);
    EXPECT_EQ(got.find('\033'), std::string::npos) << testing::PrintToString(got);
    EXPECT_TRUE(got.ends_with(">" + eor)) << testing::PrintToString(got);
  }
}

TEST(TelnetTest, OutputIsFoldedToTheWindowWidth) {
  Server server(negotiate);
  ASSERT_TRUE(server.Running());
  const auto naws = [](int width) {
    return sb(31, std::string{static_cast<char>(width >> 8), static_cast<char>(width), 0, 30});
  };
  const std::string questions =
      "\033[0mWelcome!\n" + std::string(accountQuestion) + "\n" + std::string(prompt);
  auto t = answering(server, cmd(WILL, 31) + naws(40));
  EXPECT_EQ(prompts(*t, 1, ga), text::Fold(questions, 40) + ga);
  // A new width applies from the next output on; one below the least is raised to it.
  t->Send(naws(200) + "account0001\n");
  EXPECT_EQ(
      prompts(*t, 1, ga),
      cmd(WILL, 1) +
          text::Fold("\033[0m" + std::string(passwordQuestion) + "\n" + std::string(prompt), 200) +
          ga);
  t->Send(naws(5) + "\n");
  // The client never answered WILL ECHO: the request is not taken back
  // before the answer, which never comes.
  EXPECT_EQ(prompts(*t, 1, ga),
            text::Fold("\033[33mLogin cancelled.\n\033[0m\n" + std::string(accountQuestion) + "\n" +
                           std::string(prompt),
                       20) +
                ga);
}

TEST(TelnetTest, ATerminalWithoutColourGetsNoColourCodes) {
  Server server(negotiate);
  ASSERT_TRUE(server.Running());
  const auto is = [](std::string_view name) { return sb(24, "\0"s + std::string(name)); };
  const std::string send = sb(24, "\x01");
  auto t = answering(server, cmd(WILL, 24));
  until(*t, send);
  t->Send(is("plainclient"));
  until(*t, send);
  t->Send(is("DUMB"));
  until(*t, send);
  t->Send(is("MTTS 64"));
  ASSERT_TRUE(server.Logged("client \"plainclient\", terminal \"DUMB\", MTTS 64", 5s));
  t->Send("account0001\n");
  // The greeting may have gone out in colour before the terminal was known.
  const auto got = until(*t, "cancel:\r\n>" + ga);
  EXPECT_EQ(got.substr(got.find(cmd(WILL, 1))),
            cmd(WILL, 1) + Screen(std::string(passwordQuestion) + "\n>") + ga);
}

// Two rooms; a compass rose in the floor of one, a bag with a coin in it.
constexpr std::string_view furnished =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "      Ref: HALL\n"
    "     Name: The Hall\n"
    "    Exits: N→STUDY\n"
    "    Start:\n"
    "Inventory: ROSE BAG\n"
    "\n"
    "A hall.\n"
    "%%\n"
    "  Ref: STUDY\n"
    " Name: The Study\n"
    "Exits: S→HALL\n"
    "\n"
    "A study.\n"
    "%%\n"
    "      Ref: ROSE\n"
    "     Name: the compass rose\n"
    "    Alias: ROSE\n"
    "Narrative:\n"
    "\n"
    "Stone.\n"
    "%%\n"
    "      Ref: BAG\n"
    "     Name: a bag\n"
    "    Alias: BAG\n"
    "Inventory: COIN\n"
    "\n"
    "A bag.\n"
    "%%\n"
    "      Ref: COIN\n"
    "     Name: a coin\n"
    "    Alias: COIN\n"
    "\n"
    "A coin.\n";

// The MSSP variables a crawler receives, by name.
std::map<std::string, std::string> mssp(const Server& server) {
  auto crawler = answering(server, cmd(DO, 70));
  const auto got = until(*crawler, "\xff\xf0");
  const auto start = got.find(sb(70, "").substr(0, 3));
  EXPECT_NE(start, std::string::npos);
  std::map<std::string, std::string> vars;
  if (start == std::string::npos) return vars;
  std::string name, *into = nullptr;
  for (const char c : got.substr(start + 3, got.find("\xff\xf0", start) - start - 3)) {
    if (c == '\x01') {
      name.clear();
      into = &name;
    } else if (c == '\x02') {
      into = &vars[name];
    } else if (into) {
      *into += c;
    }
  }
  return vars;
}

TEST(TelnetTest, MsspTellsCrawlersAboutTheServer) {
  const auto tls = std::to_string(FreePort());
  Server server(negotiate +
                    "Telnet.Name: Test Harbour\nTelnet.Contact:\nTelnet.Genre: science fiction\n"
                    "Telnet.Gameplay: Adventure\nTelnet.Hostname: mud.example.org\n"
                    "Server.TLSPort: " +
                    tls + "\n",
                furnished, 0, MakeCertificate);
  ASSERT_TRUE(server.Running());
  auto alice = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(alice);
  const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  auto vars = mssp(server);
  EXPECT_LE(std::stoll(vars["UPTIME"]), before);
  EXPECT_GT(std::stoll(vars["UPTIME"]), before - 600);
  vars.erase("UPTIME");
  std::ifstream help("data/help.ykd");
  const std::map<std::string, std::string> want = {
      {"NAME", "Test Harbour"},
      {"PLAYERS", "1"},
      {"CRAWL DELAY", "-1"},
      {"HOSTNAME", "mud.example.org"},
      {"PORT", std::to_string(server.Port())},
      {"TLS", tls},
      {"SSL", tls},
      {"CODEBASE", "Lodestar"},
      // CONTACT, WEBSITE and LOCATION are empty: left out.
      {"LANGUAGE", "English"},
      {"FAMILY", "Custom"},
      {"GENRE", "Science Fiction"},
      {"GAMEPLAY", "Adventure"},
      {"AREAS", "1"},
      {"ROOMS", "2"},
      {"OBJECTS", "3"},  // the rose, the bag and the coin; not Alice
      {"HELPFILES", std::to_string(recordjar::Read(help, "text").size())},
      {"ANSI", "1"},
      {"UTF-8", "1"},
      {"GMCP", "1"},
      {"MSSP", "1"},
      {"MCCP", "0"},
      {"MCP", "0"},
      {"MSDP", "0"},
      {"MSP", "0"},
      {"MXP", "0"},
      {"PUEBLO", "0"},
      {"VT100", "0"},
      {"XTERM 256 COLORS", "0"},
      {"XTERM TRUE COLORS", "0"},
  };
  EXPECT_EQ(vars, want);
}

TEST(TelnetTest, MsspLeavesOutAGenreListingSitesRefuse) {
  Server server(negotiate + "Telnet.Genre: Adventure\nTelnet.Gameplay: Exploring\n");
  ASSERT_TRUE(server.Running());
  EXPECT_TRUE(server.Logged(
      "Telnet.Genre must be one of Adult, Fantasy, Historical, Horror, Modern, None, Science "
      "Fiction: Adventure, left out of MSSP",
      5s));
  EXPECT_TRUE(server.Logged("Telnet.Gameplay must be one of Adventure, ", 5s));
  const auto vars = mssp(server);
  for (const auto* name : {"GENRE", "GAMEPLAY", "TLS", "SSL", "HOSTNAME"}) {
    EXPECT_EQ(vars.count(name), 0u) << name;
  }
  EXPECT_EQ(vars.at("PLAYERS"), "0");
}

constexpr std::string_view twoRooms =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "  Ref: HALL\n"
    " Name: The Hall\n"
    "Exits: N→STUDY\n"
    "Start:\n"
    "\n"
    "A plain hall.\n"
    "%%\n"
    "  Ref: STUDY\n"
    " Name: The Study\n"
    "Exits: S→HALL\n"
    "\n"
    "A quiet study.\n";

TEST(TelnetTest, GmcpCarriesTheRoomTheNameAndTheSpeech) {
  Server server(negotiate, twoRooms);
  ASSERT_TRUE(server.Running());
  makeAlice(server);
  auto alice = answering(
      server, cmd(DO, '\xc9') + sb('\xc9', R"(Core.Hello {"client":"test"})") +
                  sb('\xc9', R"(Core.Supports.Set ["Room 1", "Char 1", "Comm.Channel 1"])"));
  until(*alice, prompt);
  alice->Send("account0001\n");
  until(*alice, prompt);
  alice->Send("password0001\n");
  until(*alice, "Select an option:");
  alice->Send("1\n");
  const auto entered = gmcp(until(*alice, "exit"));
  ASSERT_EQ(entered.size(), 3u);
  EXPECT_EQ(entered[0].first, "Char.Name");
  EXPECT_EQ(entered[0].second, nlohmann::json({{"name", "Alice"}, {"fullname", "Alice"}}));
  EXPECT_EQ(entered[1].first, "Room.Info");
  const auto hall = entered[1].second;
  EXPECT_EQ(hall["id"], "TEST:HALL");
  EXPECT_EQ(hall["name"], "The Hall");
  EXPECT_EQ(hall["zone"], "Test Zone");
  ASSERT_TRUE(hall["exits"].is_object());
  ASSERT_EQ(hall["exits"].size(), 1u);
  ASSERT_TRUE(hall["num"].is_number_integer());

  auto bob = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(bob);
  until(*alice, "spluttering.");
  const auto said = Answer(*bob, "say hi \033[2Jthere");
  EXPECT_EQ(said.find('\xff'), std::string::npos) << "nothing for a client without GMCP";
  const auto heard = gmcp(until(*alice, "Bob says: hi [2Jthere"));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, "Comm.Channel.Text");
  EXPECT_EQ(
      heard[0].second,
      nlohmann::json({{"channel", "say"}, {"talker", "Bob"}, {"text", "Bob says: hi [2Jthere"}}));

  alice->Send("n\n");
  const auto moved = gmcp(until(*alice, "exit"));
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].second["name"], "The Study");
  EXPECT_EQ(moved[0].second["num"], hall["exits"]["n"]);
  EXPECT_EQ(moved[0].second["exits"], nlohmann::json({{"s", hall["num"]}}));
  alice->Send("look\n");
  const auto looked = gmcp(until(*alice, "exit"));
  ASSERT_EQ(looked.size(), 2u);
  EXPECT_EQ(looked[0].second, moved[0].second);
}

constexpr std::string_view doorToTheStudy =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "      Ref: HALL\n"
    "     Name: The Hall\n"
    "    Exits: N→STUDY\n"
    "Inventory: DOOR\n"
    "    Start:\n"
    "\n"
    "A plain hall.\n"
    "%%\n"
    "  Ref: STUDY\n"
    " Name: The Study\n"
    "Exits: S→HALL\n"
    "\n"
    "A quiet study.\n"
    "%%\n"
    "      Ref: DOOR\n"
    "     Name: the study door\n"
    "  Aliases: DOOR\n"
    "Narrative:\n"
    "     Door: EXIT→N OPEN→FALSE\n"
    "\n"
    "An oak door.\n";

// The messages named `name` in `wire`, their payloads in order.
std::vector<nlohmann::json> named(std::string_view wire, std::string_view name) {
  std::vector<nlohmann::json> found;
  for (auto& [n, payload] : gmcp(wire)) {
    if (n == name) found.push_back(std::move(payload));
  }
  return found;
}

TEST(TelnetTest, GmcpTellsWhoIsHereWhatTheyDoAndWhereTheDoorsAre) {
  Server server(negotiate, doorToTheStudy);
  ASSERT_TRUE(server.Running());
  makeAlice(server);
  auto alice =
      answering(server, cmd(DO, '\xc9') + sb('\xc9', R"(Core.Supports.Set ["Room 1","Comm 1"])"));
  until(*alice, prompt);
  alice->Send("account0001\n");
  until(*alice, prompt);
  alice->Send("password0001\n");
  until(*alice, "Select an option:");
  alice->Send("1\n");
  const auto alone = until(*alice, "exit");
  const auto alice1 = nlohmann::json({{"name", "Alice"}, {"fullname", "Alice"}});
  EXPECT_EQ(named(alone, "Room.Players"),
            std::vector<nlohmann::json>{nlohmann::json::array({alice1})});
  EXPECT_EQ(named(alone, "Room.Info").at(0)["doors"], nlohmann::json({{"n", "closed"}}));
  EXPECT_EQ(named(alone, "Char.Name").size(), 0u) << "Char was not announced";

  auto bob = NewPlayer(server, "account0002", "Bob");
  ASSERT_TRUE(bob);
  const auto bob1 = nlohmann::json({{"name", "Bob"}, {"fullname", "Bob"}});
  const auto arrived = prompts(*alice, 1);
  EXPECT_NE(arrived.find("spluttering."), std::string::npos);
  EXPECT_EQ(named(arrived, "Room.AddPlayer"), std::vector<nlohmann::json>{bob1});

  const struct {
    std::string typed, heard;
    nlohmann::json want;
  } speech[] = {
      {"tell alice the tide is in",
       "Bob tells you: the tide is in",
       {{"channel", "tell"}, {"talker", "Bob"}, {"text", "Bob tells you: the tide is in"}}},
      {"emote waves",
       "Bob waves",
       {{"channel", "emote"}, {"talker", "Bob"}, {"text", "Bob waves"}}},
  };
  for (const auto& c : speech) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Answer(*bob, c.typed).find('\xff'), std::string::npos)
        << "nothing for a client without GMCP";
    const auto heard = prompts(*alice, 1);
    EXPECT_NE(heard.find(c.heard), std::string::npos);
    EXPECT_EQ(named(heard, "Comm.Channel.Text"), std::vector<nlohmann::json>{c.want});
  }

  const auto wrong = Answer(*alice, "w");
  EXPECT_EQ(named(wrong, "Room.WrongDir"), std::vector<nlohmann::json>{"w"});
  Answer(*alice, "open door");
  EXPECT_EQ(named(Answer(*alice, "look"), "Room.Info").at(0)["doors"],
            nlohmann::json({{"n", "open"}}));
  const auto moved = Answer(*alice, "n");
  EXPECT_EQ(named(moved, "Room.Players"),
            std::vector<nlohmann::json>{nlohmann::json::array({alice1})});
  EXPECT_EQ(named(moved, "Room.Info").at(0)["doors"], nlohmann::json({{"s", "open"}}));
  const auto back = Answer(*alice, "s");
  EXPECT_EQ(named(back, "Room.Players"),
            std::vector<nlohmann::json>{nlohmann::json::array({alice1, bob1})});

  bob->Send("quit\n");
  EXPECT_EQ(named(until(*alice, "is gone."), "Room.RemovePlayer"),
            std::vector<nlohmann::json>{"Bob"});
}

TEST(TelnetTest, ListenersReceivePlayerTextWithoutControlCodes) {
  Server server;
  ASSERT_TRUE(server.Running());
  auto [alice, bob] = AliceAndBob(server);
  ASSERT_TRUE(alice && bob);
  const struct {
    std::string typed, heard;
  } cases[] = {
      {"SAY A\033[2JB\aC\033]0;pwned\aD", "A[2JBC]0;pwnedD"},
      {"SAY hi \xff\xfb\x01", "hi"},
      {"SAY x\xc2\x9b"
       "2Jy\x7f"
       "z\x00!"s,
       "x2Jyz!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    Answer(*alice, c.typed);
    ASSERT_TRUE(bob->ReadUntil(prompt, 5s));
    EXPECT_EQ(bob->Take(), Seen({"\033[33mAlice says: " + c.heard}));
  }
  EXPECT_EQ(Answer(*bob, "look").find("\033[36mThe Test Room"), 0u);
}

}  // namespace
}  // namespace e2e
