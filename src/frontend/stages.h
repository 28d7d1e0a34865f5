// What the stages of one front end share, and the stages themselves: each
// step of the dialogue is a display operation, which queues its question and
// names the process operation for the next line, and that process operation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "attr/thing.h"
#include "frontend/accounts.h"
#include "frontend/crypto.h"
#include "frontend/frontend.h"
#include "message/buffer.h"
#include "recordjar/recordjar.h"

namespace frontend {

struct PasswordDialogue;

struct Frontend::state {
  Frontend* self = nullptr;
  logging::Conn log;
  std::shared_ptr<has::Writer> output;
  std::unique_ptr<message::Buffer> buf;  // none while in the game and after closing
  std::string_view input;                // the trimmed line; valid during one stage call
  void (*next)(state&) = nullptr;        // processes the next line
  std::shared_ptr<attr::Thing> player;
  std::string host;     // the remote address; empty: failed logins are not counted
  std::string account;  // the account hash once logged in or created
  // Set by this front end's own task only, once logged in; see session.h.
  std::shared_ptr<Session> session;
  bool holding = false;      // this task holds session->mu
  std::string resumeAt;      // "ZONE:REF" the player file keeps, empty for a start
  recordjar::Record resume;  // what a connection taken over resumes; used by its first Parse
  std::error_code err;       // the closed error once closed

  // Login: the hash of the ID being tried, and whether its password is asked.
  std::string trying;
  bool passwordAsked = false;
  // Account creation and PASSWORD: the new password's questions (new_password.h).
  const PasswordDialogue* dialogue = nullptr;
  // Account creation.
  std::string newAccount;
  Digest password{};  // of the first answer, to compare the confirmation with
  std::string salt;
  std::string stored;  // the Password field's value once confirmed
  std::string name;
  std::string gender;

  explicit state(logging::Conn log) : log(std::move(log)) {}
  void close() { self->Close(); }
  // Overwrites the account creation's digest, salt and stored value with
  // zeros and drops the salt and the stored value.
  void forgetPassword() {
    Zero(std::span(reinterpret_cast<char*>(password.data()), password.size()));
    Zero(salt);
    salt.clear();
    Zero(stored);
    stored.clear();
  }
  // Asks the terminal to stop (`hide`) or resume echoing input: around a
  // password question and its answer. Told once the line's stage has run
  // (tellTerminal), so that echo stays hidden from one password question to the next.
  void hideInput(bool hide) { hiding = hide; }
  bool hiding = false, hidden = false;  // asked for by the stages; told the terminal
  void tellTerminal() {
    if (hiding == hidden) return;
    hidden = hiding;
    if (auto* t = output ? output->GetTerminal() : nullptr) t->HideInput(hidden);
  }
  // Queues a message made of `pieces` (Send of the buffer).
  template <typename... P>
  void send(const P&... pieces) {
    buf->Send(pieces...);
  }
};

void greetingDisplay(Frontend::state& f);
void NewLogin(Frontend::state& f);
void NewAccount(Frontend::state& f);
void NewMenu(Frontend::state& f);
void NewGame(Frontend::state& f);
// Makes the game stage current for a character already in the world.
void ResumeGame(Frontend::state& f);

// Login's pieces that a connection taken over reuses. The records of the
// player file of `hash` (players::Read), its text zeroed once read; nullopt
// (logged) when it cannot be opened or closed.
std::optional<recordjar::Jar> readPlayerFile(Frontend::state& f, const std::string& hash);
// Adds `hash` to the accounts in use, makes it f.account and opens its
// session (see session.h); false when it is in use already.
bool claimAccount(Frontend::state& f, const std::string& hash);
// Undoes claimAccount for a login that cannot go on after it: f.account
// leaves the accounts in use, and its session ends.
// REQUIRES: claimAccount succeeded on this line.
void releaseAccount(Frontend::state& f);
// Makes `character` f.player, with a Player attribute that writes to
// f.output and holds the player file's `account` record.
void becomePlayer(Frontend::state& f, const recordjar::Record& account,
                  std::shared_ptr<attr::Thing> character);
// Puts f.player into `where` and the list of players, under the two
// inventories' locks, and makes the game the next stage. The front end's
// buffer is released.
void EnterWorld(Frontend::state& f, const std::shared_ptr<has::Inventory>& where);
// The first stage of a connection taken over (handover.cpp).
void resumeStage(Frontend::state& f);

}  // namespace frontend
