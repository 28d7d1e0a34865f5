// Plain mode for screen readers, as a player reaches it: by the default
// setting, by the client's MTTS screen-reader bit, or by SCREENREADER ON;
// kept in the player file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/server.h"
#include "text/unicode.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string world =
    "Zone: Test Zone\n"
    " Ref: TEST\n"
    "%%\n"
    "      Ref: ROOM\n"
    "     Name: The Test Room\n"
    "    Exits: N→HALL E→HALL\n"
    "    Start:\n"
    "Inventory: BUN\n"
    "\n"
    "A bare room for tests.\n"
    "%%\n"
    "  Ref: HALL\n"
    " Name: The Hall\n"
    "Exits: S→ROOM W→ROOM\n"
    "\n"
    "A long hall.\n"
    "%%\n"
    "  Ref: BUN\n"
    " Name: a sticky bun\n"
    "Alias: BUN\n"
    "\n"
    "A sticky bun.\n";

// A greeting with art, a symbol and a rule, free text after the settings.
const std::string artGreeting =
    "\n [CYAN]\u2591\u2588\u2588\u2591\u2591\u2588\n [CYAN]\u2554\u2550\u2550\u2557\n"
    " [YELLOW]\u2726 a guiding star \u2726\n ----------\n";

// Sends `line` and reads until `until` has arrived; what arrived.
std::string said(Terminal& t, std::string_view line, std::string_view until) {
  t.Send(std::string(line) + "\n");
  EXPECT_TRUE(t.ReadUntil(until, 5s))
      << "no " << until << " after " << line << "; got " << testing::PrintToString(t.Received());
  return t.Take();
}

// What a screen reader would stumble over in `text`: an escape, a box or
// block character, or three punctuation characters in a row.
std::string stumbles(std::string_view text) {
  std::string found;
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t r = text::DecodeRune(text, i);
    if (r == 033) found += "an escape; ";
    if (r >= 0x2500 && r <= 0x259F) found += "a box or block character; ";
    const bool punctuation = r > ' ' && r < 0x7F && !text::IsLetter(r) && !text::IsDigit(r);
    run = punctuation ? run + 1 : 0;
    if (run == 3) found += "a run of punctuation; ";
  }
  return found;
}

// Creates `account` with the character `name` through the dialogue in plain
// mode, from the greeting on, and enters the game; the menu as it came.
std::string create(Terminal& t, std::string_view account, std::string_view name) {
  said(t, "", "new account ID");
  said(t, account, "Enter a password");
  said(t, std::string(playerPassword), "password again");
  said(t, std::string(playerPassword), "name for your character");
  said(t, name, "male or female?");
  const auto menu = said(t, "f", "Select an option:");
  said(t, "1", "A bare room for tests.\r\n>");
  return menu;
}

// Logs in to `account` with a plain-mode prompt and enters the game.
void enter(Terminal& t, std::string_view account) {
  said(t, account, "password");
  said(t, std::string(playerPassword), "Select an option:");
  said(t, "1", "A bare room for tests.\r\n>");
}

TEST(ScreenReaderTest, PlainTranscriptsHoldNothingToStumbleOver) {
  Server server("Players.ScreenReader: true\nCommands.ScreenReader: true\n" + artGreeting, world);
  ASSERT_TRUE(server.Running());
  auto bob = server.Connect();
  ASSERT_TRUE(bob->ReadUntil("leave the server:\r\n>", 5s));
  create(*bob, "account0002", "Bob");

  auto t = server.Connect();
  ASSERT_TRUE(t->ReadUntil("leave the server:\r\n>", 5s));
  const auto greeting = t->Take();
  EXPECT_EQ(greeting,
            "  a guiding star\r\n\r\nWelcome!\r\nEnter your account ID or just press "
            "enter to create a new account, enter QUIT to\r\nleave the server:\r\n>");
  const auto menu = create(*t, "account0001", "Alice");
  const auto look = said(*t, "look", "A bare room for tests.\r\n>");
  said(*t, "get bun", "You get a sticky bun.\r\n>");
  const auto inventory = said(*t, "inventory", "sticky bun\r\n>");
  const auto who = said(*t, "who", "other player.\r\n>");
  const auto help = said(*t, "help", "HELP START.\r\n>");
  const auto commands = said(*t, "commands", "WHO\r\n");

  for (const auto& [name, text] : {std::pair{"greeting", greeting},
                                   {"menu", menu},
                                   {"look", look},
                                   {"inventory", inventory},
                                   {"who", who},
                                   {"help", help}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(stumbles(text), "") << text;
  }
  // The name, the exits one a line, what is here, then the description.
  EXPECT_NE(look.find("The Test Room\r\nExits:\r\nnorth\r\neast\r\nYou see Bob here.\r\n"
                      "You see a sticky bun here.\r\nA bare room for tests.\r\n>"),
            std::string::npos)
      << look;
  EXPECT_NE(inventory.find("You are currently carrying:\r\n  a sticky bun\r\n"), std::string::npos);
  EXPECT_NE(help.find("\r\nMoving\r\nN, NE, E, SE, S, SW, W, NW, U, D: walk that way\r\n"),
            std::string::npos)
      << help;
  EXPECT_NE(commands.find("\r\nCOLOUR\r\nCOMMANDS\r\n"), std::string::npos) << commands;
  // Bob, in the usual mode, sees the colours again.
  said(*bob, "screenreader off", "\033[35m>");
  EXPECT_NE(Answer(*bob, "look").find("\033[36mThe Test Room"), std::string::npos);
}

// A client whose MTTS carries the screen-reader bit gets plain text from
// the greeting on, without asking.
TEST(ScreenReaderTest, MttsScreenReaderBitTurnsPlainModeOn) {
  Server server("Telnet.Negotiate: true\n" + artGreeting, world);
  ASSERT_TRUE(server.Running());
  auto t = server.Connect();
  const auto is = [](std::string_view name) {
    return "\xff\xfa\x18" + std::string(1, '\0') + std::string(name) + "\xff\xf0";
  };
  t->Send("\xff\xfb\x18" + is("BLIND") + is("ANSI") + is("MTTS 69") + "\xff\xfe\x2a");
  ASSERT_TRUE(t->ReadUntil("leave the server:", 5s));
  const auto greeting = t->Take();
  EXPECT_NE(greeting.find("a guiding star\r\n\r\nWelcome!"), std::string::npos) << greeting;
  EXPECT_EQ(greeting.find("\033"), std::string::npos) << greeting;
  create(*t, "account0001", "Alice");
  const auto look = said(*t, "look", "A bare room for tests.\r\n>");
  EXPECT_EQ(stumbles(look), "") << look;
  EXPECT_NE(look.find("The Test Room\r\nExits:"), std::string::npos) << look;
}

TEST(ScreenReaderTest, TheSettingIsKeptInThePlayerFile) {
  Server server("Commands.ScreenReader: true\n", world);
  ASSERT_TRUE(server.Running());
  auto t = NewPlayer(server, "account0001", "Alice");
  ASSERT_TRUE(t);
  EXPECT_EQ(
      Answer(*t, "screenreader"),
      Reply({"\033[33mType SCREENREADER ON for plain text, SCREENREADER OFF for the usual."}));
  EXPECT_EQ(said(*t, "screenreader on", ">"), "Screen reader mode is on.\r\n>");
  said(*t, "quit", "Select an option:");
  said(*t, "0", "Bye bye.");
  EXPECT_EQ(server.PlayerRecords("account0001").front().at("SCREENREADER"), "ON");

  t = server.Connect();
  ASSERT_TRUE(t->ReadUntil("leave the server:", 5s));
  t->Take();
  enter(*t, "account0001");
  const auto look = said(*t, "look", "A bare room for tests.\r\n>");
  EXPECT_EQ(stumbles(look), "") << look;
  EXPECT_EQ(said(*t, "screenreader off", "\033[35m>"),
            Reply({"\033[32mScreen reader mode is off."}));
  EXPECT_NE(Answer(*t, "look").find("\033[36mThe Test Room"), std::string::npos);
  Answer(*t, "quit");
  t->Send("0\n");
  ASSERT_TRUE(t->ReadToEnd(5s));
  EXPECT_EQ(server.PlayerRecords("account0001").front().count("SCREENREADER"), 0u)
      << "the default is not written";
}

}  // namespace
}  // namespace e2e
