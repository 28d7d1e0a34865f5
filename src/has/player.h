// Players, their output and their account, and start locations. Pure interfaces.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "has/attribute.h"
#include "has/terminal.h"
#include "recordjar/recordjar.h"

namespace has {

class Inventory;

enum PromptStyle : int { StyleNone = 0, StyleBrief = 1, StyleShort = 2, StyleLong = 3 };

struct WriteResult {
  std::size_t written = 0;
  std::error_code error;
};

// One text for many writers: made once, never changed, and kept by every
// connection that queued it until it has gone out.
class SharedText {
 public:
  virtual ~SharedText() = default;
  virtual std::string_view Text() const = 0;
  // Text() and then `suffix`, folded to `width` columns with CR LF line
  // ends: worked out once for each suffix and width, then shared; valid as
  // long as this text lives. Any thread.
  virtual const std::string& Folded(std::string_view suffix, int width) const = 0;
  // The same text without its colour codes, made once and shared. Any thread.
  virtual std::shared_ptr<const SharedText> WithoutColours() const = 0;
  // The same text made plain (text::Plain), made once and shared. Any thread.
  virtual std::shared_ptr<const SharedText> Plain() const = 0;
};

// Whether a write ends with the prompt, as its writer says: a connection
// whose client agreed to a prompt mark (telnet EOR or GA) puts it there.
enum class End : bool { text, prompt };

// Where a player's text goes (the connection). Write must never block on
// the network: it queues.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual WriteResult Write(std::string_view data) = 0;
  // Write for `data` that ends with the prompt; by default Write.
  virtual WriteResult WritePrompt(std::string_view data) { return Write(data); }
  // The connection's terminal behind this writer; nullptr when there is none.
  virtual Terminal* GetTerminal() { return nullptr; }
  // Writes what Write(text + suffix) writes, or WritePrompt with
  // End::prompt; a writer that queues may keep `text` by reference instead
  // of copying it, and may drop it as `drop` allows (0 written, no error).
  virtual WriteResult WriteShared(const std::shared_ptr<const SharedText>& text,
                                  std::string_view suffix, Drop /*drop: all is written*/, End end) {
    std::string all;
    all.reserve(text->Text().size() + suffix.size());
    all.append(text->Text()).append(suffix);
    return end == End::prompt ? WritePrompt(all) : Write(all);
  }
  // Ends the connection once what is queued has gone; by default nothing.
  virtual void Hangup() {}
};

// The stored account data of a player.
class Account {
 public:
  virtual ~Account() = default;
  virtual void Set(std::string account, std::string password, std::string salt,
                   std::chrono::system_clock::time_point created) = 0;
  virtual std::string ID() const = 0;        // the stored form of the account ID
  virtual std::string Password() const = 0;  // the stored form of the password
  virtual std::string Salt() const = 0;
  virtual std::chrono::system_clock::time_point Created() const = 0;
  // The "account", "password", "salt" and "created" record.
  virtual recordjar::Record Marshal() const = 0;
  virtual void Unmarshal(const recordjar::Record& record) = 0;
};

// What the commands remember of a player's time in the game; never saved.
struct Session {
  std::string asked;      // a line the player was asked to type again, to confirm it
  bool toldHelp = false;  // the hint after an unknown command word has been given
};

// A player's character's output: Write sends `data` followed by the prompt
// in one write to the connection.
class Player : public virtual Attribute, public Writer {
 public:
  // Stores the new style, returns the old one.
  virtual PromptStyle SetPromptStyle(PromptStyle style) = 0;
  // The player's account data; a shared empty account for the null object.
  virtual Account& GetAccount() = 0;
  // This session's notes; the null object's are not the player's to keep.
  virtual Session& GetSession() = 0;
  // Whether colour codes reach the player (the default); stores the new
  // setting, returns the old one.
  virtual bool SetColour(bool on) = 0;
  virtual bool Colour() const = 0;
  // Whether the player's text is made plain for a screen reader
  // (text::Plain, and commands lay out their lists one item a line);
  // stores the new setting, returns the old one.
  virtual bool SetScreenReader(bool on) = 0;
  virtual bool ScreenReader() const = 0;
  // Sends everything from now on to `writer` (a connection taking over).
  virtual void SetWriter(std::shared_ptr<Writer> writer) = 0;
  // Takes one TELL from the player's allowance of `perMinute` a minute,
  // which saves up at most a minute's worth; false, taking nothing, when it
  // is used up. `perMinute` 0 or less: no limit. Any thread.
  virtual bool TakeTell(std::int64_t perMinute, std::chrono::steady_clock::time_point now) = 0;
};

class Start : public virtual Attribute {
 public:
  // The inventory of a registered start location chosen at random; nullptr
  // when none is registered.
  virtual std::shared_ptr<Inventory> Pick() const = 0;
};

}  // namespace has
