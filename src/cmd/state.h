// The command state: everything one command is given, its location locks
// and its message buffers.
//
// Lock order: locations are locked in ascending LockID(), never an inventory
// already held. A handler that needs a location CanLock does not confirm
// calls AddLock and returns at once, before reading the world or writing a
// message; the command then runs again from the start with the longer list.
// Nothing under a location lock waits on a socket: a player's Write only queues.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/play.h"
#include "has/has.h"
#include "message/msg.h"

namespace cmd {

class state {
 public:
  explicit state(std::shared_ptr<has::Thing> actor);
  state(const state&) = delete;
  state& operator=(const state&) = delete;

  std::shared_ptr<has::Thing> actor;
  std::shared_ptr<has::Inventory> where;  // the actor's location; nullptr when in none
  std::shared_ptr<has::Thing> participant;
  std::vector<std::string> input;  // the words as typed, without the first
  std::string cmd;                 // the command word, upper case
  std::vector<std::string> words;  // the other words, upper case, no stop words
  // The names in `words`: its runs split at the stop words and at the joining
  // words (TO, AT, ON, WITH) as typed, each upper case; never empty when
  // `words` is not.
  std::vector<std::vector<std::string>> names;
  bool ok = false;
  bool scripting = false;
  // QUIT for a character that must leave (Leave): it leaves even when its
  // save fails, and `ok` then tells whether the save wrote the file.
  bool leaving = false;
  Next next = Next::play;  // what the front end does after this command
  // The line the command before this one asked the player to type again to
  // confirm it (has::Session::asked), taken from the session when a typed
  // command first holds its locks: a request to confirm lasts one command.
  std::string asked;
  std::vector<std::shared_ptr<has::Inventory>> locks;  // ascending LockID(), no duplicates
  message::Msg msg;

  // True when `i` is absent or its outermost inventory is already locked.
  bool CanLock(const std::shared_ptr<has::Inventory>& i) const;
  // Asks for `i`'s outermost inventory to be locked from the next attempt on.
  void AddLock(const std::shared_ptr<has::Inventory>& i);

  // Runs another command inside this one, sharing its locks and buffers;
  // the pieces are joined with spaces. Who hears it: everyone, no one, or
  // the actor alone. Afterwards `ok` tells whether the inner command succeeded.
  void scriptAll(std::initializer_list<std::string_view> pieces) {
    script(true, true, true, pieces);
  }
  void scriptNone(std::initializer_list<std::string_view> pieces) {
    script(false, false, false, pieces);
  }
  void scriptActor(std::initializer_list<std::string_view> pieces) {
    script(true, false, false, pieces);
  }

  // Splits `line` into input, cmd, words and names (see Parse). A first
  // word that begins with a double quote or a colon stands for two words:
  // that character and the rest.
  void tokenize(std::string_view line);

  // The `n`th name of a command about `of` things (1 or 2), empty when not
  // given. One name of several words given to a command about two things
  // counts as its first word and the rest, as two single words always did.
  std::vector<std::string> Name(std::size_t n, std::size_t of = 1) const;

 private:
  void script(bool actorHears, bool participantHears, bool observersHear,
              std::initializer_list<std::string_view> pieces);
};

// The name a command takes as its first when a player types `shown` (the
// name a Thing is shown with) after the command word: its words up to the
// first stop or joining word after one, upper case.
std::vector<std::string> TypedName(std::string_view shown);

// Runs one command typed by a player; returns the command word as tokenised
// ("" for a blank line, "Eh?" when every word was a stop word).
std::string Parse(const std::shared_ptr<has::Thing>& actor, std::string_view input);
// The same for a command the server issues itself ("$" commands allowed).
std::string Script(const std::shared_ptr<has::Thing>& actor, std::string_view input);

namespace internal {
// How a command ran: its word as Parse answers it, whether it succeeded,
// and what the front end does next.
struct Outcome {
  std::string word;
  bool ok = false;
  Next next = Next::play;
};
// Parse (or with `scripting` Script) answering the whole outcome; with
// `leaving`, a QUIT that must take the actor out (state::leaving).
Outcome Run(const std::shared_ptr<has::Thing>& actor, std::string_view input, bool scripting,
            bool leaving = false);
}  // namespace internal

// The words that are not stop words, in order.
std::vector<std::string> RemoveStopWords(const std::vector<std::string>& words);

}  // namespace cmd
