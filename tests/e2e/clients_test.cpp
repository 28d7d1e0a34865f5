// Real MUD clients against the server with Telnet.Negotiate on: TinTin++ and
// TinyFugue run in a private tmux server, log in, look, talk to each other
// and quit; the test reads their screens as a player would see them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The output of `command`, run through the shell.
std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// `s` single-quoted for the shell.
std::string quoted(std::string_view s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A tmux server of this test's own (its socket named after this process),
// killed with everything in it when the object goes.
class Tmux {
 public:
  Tmux() : socket("lodestar-e2e-" + std::to_string(::getpid())) {}
  ~Tmux() { tmux("kill-server"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Starts `command` in a new 100x40 window named `name`.
  void Start(std::string_view name, std::string_view command) {
    tmux("-f /dev/null new-session -d -x 100 -y 40 -s " + std::string(name) + " " +
         quoted(command));
  }
  // Types `keys` into `name` and presses Enter.
  void Type(std::string_view name, std::string_view keys) {
    if (!keys.empty()) tmux("send-keys -t " + std::string(name) + " -l " + quoted(keys));
    Press(name, "Enter");
  }
  // Presses the key `key` ("C-]", "Enter") in `name`.
  void Press(std::string_view name, std::string_view key) {
    tmux("send-keys -t " + std::string(name) + " " + std::string(key));
  }
  // The screen of `name` and its history, with colours as escape codes when `colours`.
  std::string Screen(std::string_view name, bool colours = false) {
    return output(command("capture-pane -p -J -S -200 " + std::string(colours ? "-e " : "") +
                          "-t " + std::string(name)));
  }
  // Waits until the screen of `name` shows `text`; false after ten seconds.
  bool Shows(std::string_view name, std::string_view text) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (Screen(name).find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << name << " never showed " << text << "; it shows:\n" << Screen(name);
        return false;
      }
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }

 private:
  std::string command(const std::string& args) const {
    return "tmux -L " + socket + " " + args + " 2>/dev/null";
  }
  void tmux(const std::string& args) const { (void)std::system(command(args).c_str()); }

  const std::string socket;
};

// Whether `program` can be run.
bool installed(std::string_view program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The output lines of TinyFugue's `screen` (those above its status line)
// that begin with the prompt character and more text: a prompt it did not
// recognise, glued to the line that followed it.
std::string gluedPrompts(const std::string& screen) {
  std::istringstream in(screen);
  std::string glued;
  for (std::string line; std::getline(in, line) && line.rfind("____", 0) != 0;) {
    if (line.size() > 1 && line[0] == '>') glued += line + "\n";
  }
  return glued;
}

// Makes the account `account` with the character `name`, leaving from the menu.
void makePlayer(const Server& server, std::string_view account, std::string_view name) {
  auto t = NewPlayer(server, account, name);
  ASSERT_TRUE(t);
  Answer(*t, "quit");
  t->Send("0\n");
  ASSERT_TRUE(t->ReadToEnd(5s));
}

// Logs `account` (made by makePlayer) in at the greeting shown in `pane`
// and enters the game.
void enterGame(Tmux& tmux, const std::string& pane, const std::string& account) {
  tmux.Type(pane, account);
  ASSERT_TRUE(tmux.Shows(pane, "Enter the password for your account"));
  tmux.Type(pane, std::string(playerPassword));
  ASSERT_TRUE(tmux.Shows(pane, "Select an option:"));
  tmux.Type(pane, "1");
  ASSERT_TRUE(tmux.Shows(pane, "The Test Room"));
}

void needs(std::initializer_list<std::string_view> programs) {
  for (const auto program : programs) {
    ASSERT_TRUE(installed(program) || installed("/usr/games/" + std::string(program)))
        << program << " is missing: scripts/bootstrap installs it";
  }
}

TEST(ClientsTest, TinTinAndTinyFuguePlayASession) {
  needs({"tmux", "tt++", "tf5"});
  Server server("Telnet.Negotiate: true\n");
  ASSERT_TRUE(server.Running());
  makePlayer(server, "tintinner01", "Tina");
  makePlayer(server, "fuguefan001", "Fugue");
  const auto port = std::to_string(server.Port());
  Tmux tmux;
  tmux.Start("tt", "PATH=$PATH:/usr/games tt++ -G -e '#session lodestar 127.0.0.1 " + port + "'");
  tmux.Start("tf", "tf5 -f/dev/null 127.0.0.1 " + port);

  for (const auto& [pane, account] : {std::pair{"tt", "tintinner01"}, {"tf", "fuguefan001"}}) {
    SCOPED_TRACE(pane);
    ASSERT_TRUE(tmux.Shows(pane, "leave the server:"));
    ASSERT_NO_FATAL_FAILURE(enterGame(tmux, pane, account));
  }
  ASSERT_TRUE(tmux.Shows("tt", "Fugue emerges coughing"));
  tmux.Type("tt", "look");
  ASSERT_TRUE(tmux.Shows("tt", "You see Fugue here."));
  tmux.Type("tt", "say hello from tintin");
  ASSERT_TRUE(tmux.Shows("tf", "Tina says: hello from tintin"));
  tmux.Type("tf", "say and hello from tf");
  ASSERT_TRUE(tmux.Shows("tt", "Fugue says: and hello from tf"));

  for (const auto pane : {"tt", "tf"}) {
    SCOPED_TRACE(pane);
    const auto screen = tmux.Screen(pane);
    EXPECT_EQ(screen.find(playerPassword), std::string::npos) << "the password is on screen:\n"
                                                              << screen;
    EXPECT_NE(tmux.Screen(pane, true).find("\033[36m"), std::string::npos) << "no colour";
  }
  // TinyFugue shows a marked prompt on its input line; an unmarked one
  // stays in the output, glued to the line that follows it.
  EXPECT_EQ(gluedPrompts(tmux.Screen("tf")), "");

  for (const auto pane : {"tt", "tf"}) {
    SCOPED_TRACE(pane);
    tmux.Type(pane, "quit");
    ASSERT_TRUE(tmux.Shows(pane, "You leave this world behind."));
    tmux.Type(pane, "0");
    ASSERT_TRUE(tmux.Shows(pane, "Bye bye..."));
  }
  EXPECT_TRUE(server.Logged("client \"TINTIN++\"", 5s));
  EXPECT_TRUE(server.Logged("client \"TINYFUGUE\"", 5s));
}

// TinTin++ agrees to MCCP2 and plays on the compressed stream.
TEST(ClientsTest, TinTinPlaysASessionCompressed) {
  needs({"tmux", "tt++"});
  Server server("Telnet.Negotiate: true\nTelnet.Compress: true\n");
  ASSERT_TRUE(server.Running());
  makePlayer(server, "tintinner01", "Tina");
  Tmux tmux;
  tmux.Start("tt", "PATH=$PATH:/usr/games tt++ -G -e '#session lodestar 127.0.0.1 " +
                       std::to_string(server.Port()) + "'");
  ASSERT_TRUE(tmux.Shows("tt", "leave the server:"));
  EXPECT_TRUE(server.Logged("output compressed (MCCP2)", 5s)) << server.Log();
  ASSERT_NO_FATAL_FAILURE(enterGame(tmux, "tt", "tintinner01"));
  tmux.Type("tt", "say compressed and clear");
  ASSERT_TRUE(tmux.Shows("tt", "Talking to yourself again?"));
  tmux.Type("tt", "look");
  ASSERT_TRUE(tmux.Shows("tt", "A bare room for tests."));
  const auto screen = tmux.Screen("tt");
  EXPECT_EQ(screen.find(playerPassword), std::string::npos) << screen;
  EXPECT_NE(tmux.Screen("tt", true).find("\033[36m"), std::string::npos) << "no colour";
  tmux.Type("tt", "quit");
  ASSERT_TRUE(tmux.Shows("tt", "You leave this world behind."));
  tmux.Type("tt", "0");
  ASSERT_TRUE(tmux.Shows("tt", "Bye bye..."));
}

// TinyFugue speaks no UTF-8 (its TTYPE has no MTTS and it agrees no
// CHARSET): it gets the greeting in ASCII. TinTin++'s MTTS says UTF-8: it
// gets the bytes as they are.
TEST(ClientsTest, EachClientShowsTheGreetingAsItCan) {
  needs({"tmux", "tt++", "tf5"});
  Server server("Telnet.Negotiate: true\n\n [CYAN]\u2591\u2588\u2591 Caf\u00e9 \u2726\n");
  ASSERT_TRUE(server.Running());
  const auto port = std::to_string(server.Port());
  Tmux tmux;
  tmux.Start("tf", "tf5 -f/dev/null 127.0.0.1 " + port);
  tmux.Start("tt", "PATH=$PATH:/usr/games tt++ -G -e '#session lodestar 127.0.0.1 " + port + "'");
  ASSERT_TRUE(tmux.Shows("tf", "leave the server:"));
  ASSERT_TRUE(tmux.Shows("tt", "leave the server:"));
  const auto tf = tmux.Screen("tf");
  EXPECT_NE(tf.find(".#. Cafe *"), std::string::npos) << tf;
  for (const char c : tf) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "garbage:\n" << tf;
  EXPECT_NE(tmux.Screen("tt").find("\u2591\u2588\u2591 Caf\u00e9 \u2726"), std::string::npos)
      << tmux.Screen("tt");
}

// Each client creates an account, changes its password in the game and logs
// in with the new one; no password is ever on its screen. GNU telnet and
// TinyFugue acknowledge every change of ECHO, TinTin++ none that turns it off.
TEST(ClientsTest, NoClientShowsAPassword) {
  needs({"tmux", "tt++", "tf5", "telnet"});
  Server server("Telnet.Negotiate: true\n");
  ASSERT_TRUE(server.Running());
  const auto port = std::to_string(server.Port());
  const std::pair<std::string, std::string> clients[] = {
      {"tn", "telnet 127.0.0.1 " + port},
      {"tf", "tf5 -f/dev/null 127.0.0.1 " + port},
      {"tt", "PATH=$PATH:/usr/games tt++ -G -e '#session lodestar 127.0.0.1 " + port + "'"},
  };
  const std::string first = "firstpass01", second = "secondpass2";
  Tmux tmux;
  // Keeps the tmux server up while telnet's window closes with its connection.
  tmux.Start("idle", "cat");
  for (const auto& [pane, command] : clients) {
    SCOPED_TRACE(pane);
    const auto account = "account-" + pane, name = "Cli" + pane;
    // `steps`: what to type once the screen shows each text; the screen is
    // read at each.
    const auto play = [&](const std::string& window,
                          std::initializer_list<std::pair<std::string_view, std::string>> steps) {
      tmux.Start(window, command);
      for (const auto& [shows, type] : steps) {
        if (!tmux.Shows(window, shows)) return;
        const auto screen = tmux.Screen(window);
        for (const auto& password : {first, second}) {
          ASSERT_EQ(screen.find(password), std::string::npos) << password << " is on screen:\n"
                                                              << screen;
        }
        tmux.Type(window, type);
      }
    };
    play(pane + "-new", {{"leave the server:", ""},
                         {"Enter text to use for your new account ID", account},
                         {"Enter a password to use", first},
                         {"Enter your password again", first},
                         {"Enter a name for your character", name},
                         {"to be male or female?", "f"},
                         {"Select an option:", "1"},
                         {"The Test Room", "password"},
                         {"Enter your current password", first},
                         {"Enter a new password", second},
                         {"Enter your new password again", second},
                         {"Your password has been changed.", "quit"},
                         {"You leave this world behind.", "0"}});
    play(pane + "-again", {{"leave the server:", account},
                           {"Enter the password for your account", second},
                           {"Select an option:", "0"}});
  }
}

// Telnet in character mode sends every key as it is typed, and Enter as CR NUL.
TEST(ClientsTest, TelnetInCharacterModePlaysASession) {
  needs({"tmux", "telnet"});
  Server server("Telnet.Negotiate: true\n");
  ASSERT_TRUE(server.Running());
  makePlayer(server, "telnetuser1", "Tom");
  Tmux tmux;
  tmux.Start("tn", "telnet 127.0.0.1 " + std::to_string(server.Port()));
  ASSERT_TRUE(tmux.Shows("tn", "leave the server:"));
  tmux.Press("tn", "C-]");
  ASSERT_TRUE(tmux.Shows("tn", "telnet>"));
  tmux.Type("tn", "mode character");
  ASSERT_NO_FATAL_FAILURE(enterGame(tmux, "tn", "telnetuser1"));
  tmux.Type("tn", "say one key at a time");
  ASSERT_TRUE(tmux.Shows("tn", "Talking to yourself again?"));
  tmux.Type("tn", "quit");
  ASSERT_TRUE(tmux.Shows("tn", "You leave this world behind."));
  EXPECT_EQ(tmux.Screen("tn").find(playerPassword), std::string::npos) << tmux.Screen("tn");
  // Telnet ends, and its window with it, when the server closes.
  tmux.Type("tn", "0");
  EXPECT_TRUE(server.Logged("[1] connection error: frontend closed", 5s));
}

}  // namespace
}  // namespace e2e
