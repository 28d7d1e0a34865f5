// What a load client answers to the server's dialogue, and how it tells the
// reply to its own command from the messages other players cause.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace loadgen {

// The prompt that ends every delivery from the server.
inline constexpr std::string_view prompt = "\033[35m>";

// The account, password and character name of client number `n`: the same
// for the same `prefix` and `n` on every run, so accounts made on one run
// are logged in on the next.
struct Identity {
  std::string account;   // prefix "-client-" n: at least 10 bytes
  std::string password;  // at least 10 bytes
  std::string name;      // ASCII letters only, at least 3
};
Identity MakeIdentity(std::string_view prefix, int n);

// One client's way through the dialogue up to the game.
struct Dialogue {
  bool tryLogin = false;  // answer the account question with the ID, not with enter
  int rounds = 0;         // account questions seen; more than 3 means it is going round
  int busy = 0;           // refusals because the account is still logged in
  bool entering = false;  // "1" was sent in the main menu
};

// Later: send the line after a pause (the account is still logged in on a
// connection of an earlier run that the server has not closed yet).
enum class Step { Wait, Send, Later, InGame, Fail };
struct Answer {
  Step step = Step::Wait;
  std::string line;  // Send, Later: the line to send, without its line feed; Fail: why
};
inline constexpr int maxBusy = 50;

// The answer to one `delivery` (the text before a prompt). A delivery may
// hold a message and the next question: a refused account creation arrives
// with the account question, and is answered by logging in.
Answer Respond(Dialogue& d, const Identity& who, std::string_view delivery);

// The commands of the measured loop.
enum class Kind { Look, Move, Say, GetDrop };
inline constexpr std::array<std::string_view, 4> kindNames = {"look", "move", "say", "getdrop"};

// True when `delivery` is the actor's own reply to a command of `kind`, not
// a message caused by another player ("... starts looking around.", "...
// says: ...", "You see ... get ...").
bool IsReply(Kind kind, std::string_view delivery);

// What a reply changed for the client.
bool Moved(std::string_view reply);    // a move showed the new location
bool Holding(std::string_view reply);  // after GET or DROP: the item is carried

}  // namespace loadgen
