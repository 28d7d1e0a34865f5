// What the stages of one front end share, and the stages themselves: each
// step of the dialogue is a display operation, which queues its question and
// names the process operation for the next line, and that process operation.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "attr/thing.h"
#include "frontend/accounts.h"
#include "frontend/crypto.h"
#include "frontend/frontend.h"
#include "message/buffer.h"

namespace frontend {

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
  bool holding = false;  // this task holds session->mu
  std::string resumeAt;  // "ZONE:REF" the player file keeps, empty for a start
  std::error_code err;  // the closed error once closed

  // Login: the hash of the ID being tried.
  std::string trying;
  // Account creation.
  std::string newAccount;
  Digest password{};
  std::string salt;
  std::string name;
  std::string gender;

  explicit state(logging::Conn log) : log(std::move(log)) {}
  void close() { self->Close(); }
  // Overwrites the account creation's digest and salt with zeros and drops the salt.
  void forgetPassword() {
    Zero(std::span(reinterpret_cast<char*>(password.data()), password.size()));
    Zero(salt);
    salt.clear();
  }
  // Asks the terminal to stop (`hide`) or resume echoing input: around a
  // password question and its answer.
  void hideInput(bool hide) {
    if (auto* t = output ? output->GetTerminal() : nullptr) t->HideInput(hide);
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

}  // namespace frontend
