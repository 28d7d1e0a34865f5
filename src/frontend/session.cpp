#include "frontend/session.h"

#include <fmt/format.h>

#include "attr/find.h"
#include "cmd/play.h"
#include "config/settings.h"
#include "frontend/new_password.h"
#include "frontend/plain.h"
#include "message/pool.h"
#include "recordjar/decode.h"
#include "stats/players.h"
#include "text/palette.h"
#include "text/unicode.h"

namespace frontend {
namespace {

using text::green, text::red, text::reset, text::yellow;

std::string field(const recordjar::Record& r, const char* name) {
  auto it = r.find(name);
  return it == r.end() ? std::string() : it->second;
}

void takeoverProcess(Frontend::state& f);

// Moves the character of the session `s` from its front end to `f`, tells
// the old connection and ends it. False when the session has ended.
// Unchecked: the session's lock stays held past the line (see session.h).
bool takeOver(Frontend::state& f, const std::shared_ptr<Session>& s) NO_THREAD_SAFETY_ANALYSIS {
  std::unique_lock hold(s->mu);
  Frontend::state* old = s->owner;
  if (!old || !old->player) return false;
  auto player = std::move(old->player);
  old->account.clear();
  auto p = attr::FindPlayer(player);
  if (stats::Find(player)) {
    // In the world the writer is guarded by the location's lock.
    auto where = attr::FindInventory(player)->Outermost();
    where->Lock();
    p->SetWriter(f.output);
    where->Unlock();
  } else {
    p->SetWriter(f.output);
  }
  if (old->output) {
    old->output->Write(fmt::format(
        "\n{}Your character has been taken over by another connection.{}\n", red, reset));
    old->output->Hangup();
  }
  CONNLOG(old->log, "Account taken over by another connection: {}.ykd", f.trying);
  s->owner = &f;
  f.session = s;
  f.account = f.trying;
  f.player = std::move(player);
  // Held until this line is done, like every later line of `f`.
  hold.release();
  f.holding = true;
  return true;
}

void takeoverProcess(Frontend::state& f) {
  const auto answer = text::ToUpper(f.input);
  if (answer != "Y" && answer != "YES") {
    f.send(yellow, "Login cancelled.\n", reset);
    return NewLogin(f);
  }
  std::shared_ptr<Session> s;
  {
    auto& a = AccountsInUse();
    locks::MutexLock lock(a.mu);
    if (auto it = a.sessions.find(f.trying); it != a.sessions.end()) s = it->second;
  }
  if (!s || !takeOver(f, s)) {
    f.send(yellow, "That session has ended meanwhile. Please log in again.\n", reset);
    return NewLogin(f);
  }
  CONNLOG(f.log, "Account taken over: {}.ykd", f.account);
  f.send(green, "Welcome back ", attr::FindName(f.player)->GetName("Someone"), "!", reset);
  if (!stats::Find(f.player)) return NewMenu(f);
  // Back in the world where the character stands.
  f.buf->Deliver(*f.self);
  message::ReleaseBuffer(std::move(f.buf));
  ResumeGame(f);
  cmd::Look(f.player);
}

// Writes one line to the player in the game, with the prompt.
void tell(Frontend::state& f, std::string_view colour, std::string_view line) {
  std::string text(colour);
  text.append(line).append("\n");
  attr::FindPlayer(f.player)->Write(text);
}

void backToGame(Frontend::state& f, std::string_view colour, std::string_view line) {
  f.forgetPassword();
  tell(f, colour, line);
  ResumeGame(f);
}

void changed(Frontend::state& f);

// PASSWORD's new password: its lines go to the player in the game.
constexpr PasswordDialogue changing{
    "Enter a new password or just press enter to cancel:",
    "Enter your new password again to confirm or just press enter to cancel:",
    [](Frontend::state& f, std::string_view question) { tell(f, "", question); },
    [](Frontend::state& f, std::string_view why) { tell(f, red, why); },
    [](Frontend::state& f) { backToGame(f, yellow, "Password change cancelled."); },
    changed,
};

void oldPasswordProcess(Frontend::state& f) {
  f.hideInput(false);
  if (f.input.empty()) return backToGame(f, yellow, "Password change cancelled.");
  auto& account = attr::FindPlayer(f.player)->GetAccount();
  if (!PasswordMatches(account.Password(), account.Salt(), f.input)) {
    CONNLOG(f.log, "Password invalid for: {}.ykd", f.account);
    return backToGame(f, red, "That is not your password. Your password has not been changed.");
  }
  AskNewPassword(f, changing);
}

void changed(Frontend::state& f) {
  {
    // The account is read by SAVE under the location's lock.
    auto where = attr::FindInventory(f.player)->Outermost();
    where->Lock();
    auto& account = attr::FindPlayer(f.player)->GetAccount();
    account.Set(account.ID(), f.stored, f.salt, account.Created());
    where->Unlock();
  }
  CONNLOG(f.log, "Password changed: {}.ykd", f.account);
  backToGame(f, green, "Your password has been changed.");
  cmd::Save(f.player);
}

}  // namespace

// Unchecked: the new session's lock stays held past the line (see session.h).
void OpenSession(Frontend::state& f, Accounts& a) NO_THREAD_SAFETY_ANALYSIS {
  f.session = std::make_shared<Session>();
  f.session->owner = &f;
  // Held until this line is done: a takeover must not find the front end
  // still filling in its player. Nobody else knows the new mutex, so
  // try_lock succeeds, and never waiting it sets no order against the
  // accounts' lock held here.
  [[maybe_unused]] const bool locked = f.session->mu.try_lock();
  f.holding = true;
  a.sessions[f.account] = f.session;
}

void TakeSettings(Frontend::state& f, const recordjar::Record& account) {
  if (text::ToUpper(recordjar::decode::String(field(account, "COLOUR"))) == "OFF") {
    attr::FindPlayer(f.player)->SetColour(false);
  }
  TakeScreenReader(f, &account);
  f.resumeAt = recordjar::decode::String(field(account, "LOCATION"));
}

void Welcomed(Frontend::state& f, const recordjar::Record& account) {
  TakeSettings(f, account);
  if (!config::Login.Welcome.empty()) f.send(config::Login.Welcome);
}

void OfferTakeover(Frontend::state& f) {
  CONNLOG(f.log, "Account already logged in: {}.ykd", f.trying);
  f.send("That account is in use on another connection. Take over that session here (YES or NO)?");
  f.next = takeoverProcess;
}

void ChangePassword(Frontend::state& f) {
  f.hideInput(true);  // the answers stay off the screen where the terminal allows
  f.next = oldPasswordProcess;
}

}  // namespace frontend
