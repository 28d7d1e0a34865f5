// Login: the account question, the password question, and the character
// read from its player file (players/read.h).
#include <sstream>

#include "attr/find.h"
#include "attr/player.h"
#include "config/settings.h"
#include "frontend/accounts.h"
#include "frontend/login_throttle.h"
#include "frontend/session.h"
#include "frontend/stages.h"
#include "players/read.h"
#include "players/write.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "recordjar/recordjar.h"
#include "text/palette.h"
#include "text/unicode.h"

namespace frontend {
namespace {

using text::green, text::red, text::reset, text::yellow;
constexpr std::string_view incorrect = "Acount ID or password is incorrect.\n";

void accountDisplay(Frontend::state& f);
void accountProcess(Frontend::state& f);
void passwordDisplay(Frontend::state& f);
void passwordProcess(Frontend::state& f);

void accountDisplay(Frontend::state& f) {
  f.send(
      "Enter your account ID or just press enter to create a new account, enter QUIT to leave the "
      "server:");
  f.next = accountProcess;
}

void accountProcess(Frontend::state& f) {
  if (f.input.empty()) {
    NewAccount(f);
    return;
  }
  if (text::ToUpper(f.input) == "QUIT") {
    f.close();
    return;
  }
  f.trying = AccountHash(f.input);
  passwordDisplay(f);
}

void passwordDisplay(Frontend::state& f) {
  f.send("Enter the password for your account ID or just press enter to cancel:");
  f.hideInput(true);
  f.passwordAsked = true;
  f.next = passwordProcess;
}

}  // namespace

void NewLogin(Frontend::state& f) { accountDisplay(f); }

std::optional<recordjar::Jar> readPlayerFile(Frontend::state& f, const std::string& hash) {
  auto data = players::Read(hash, f.log);
  if (!data) return std::nullopt;
  std::istringstream in(*data);
  auto jar = recordjar::Read(in, "description");
  Zero(*data);
  return jar;
}

namespace {

// The answer to a wrong password or an unknown account, counted against the
// account and the remote address; past either's cap the connection closes.
void incorrectLogin(Frontend::state& f) {
  f.send(red, incorrect, reset);
  if (f.host.empty()) return NewLogin(f);
  const auto failures = Throttle().Failed(f.trying, f.host, LoginThrottle::Clock::now());
  // One line for tools that ban addresses (fail2ban and the like).
  if (config::Server.LogClient) {
    CONNLOG(f.log, "Login failure for {}.ykd from {}", f.trying, f.host);
  }
  if (!failures.Closes()) return NewLogin(f);
  f.buf->Deliver(*f.self);
  f.close();
}

// Whether the password may be checked now: another connection's failure may
// have pushed the pause back since this one waited for it. Such a password
// is not checked and counts for nothing.
bool admitted(Frontend::state& f) {
  if (f.host.empty() || Throttle().Admit(f.trying, f.host, LoginThrottle::Clock::now())) {
    return true;
  }
  f.send(red, "Too many failed logins just now. Please wait a moment and try again.\n", reset);
  NewLogin(f);
  return false;
}

// Replaces the Password of the account record, first of `jar`, by `renewed`
// and writes the player file again as it was read otherwise
// (players::Rewrite). A failure is logged; the next save writes the new form.
// REQUIRES: f.account is claimed (no save of it runs meanwhile).
void renewPassword(Frontend::state& f, recordjar::Jar& jar, std::string renewed) {
  jar.front()["PASSWORD"] = recordjar::encode::String(renewed);
  Zero(renewed);
  std::ostringstream text;
  jar.Write(text, "description");
  // Should the rename be lost in a crash, the old file still logs in.
  if (!players::Rewrite({f.account, {}, std::move(text).str()})) {
    CONNLOG(f.log, "Error renewing password: {}.ykd", f.account);
    return;
  }
  CONNLOG(f.log, "Password renewed: {}.ykd", f.account);
}

// The answer to a damaged player file.
void corrupted(Frontend::state& f) {
  CONNLOG(f.log, "Account file corrupted: {}.ykd", f.trying);
  f.send(red, "Sorry, there is a problem with your account, please contact the admins.\n", reset);
  NewLogin(f);
}

// The Salt (as bytes) and the Password of an account record.
struct credentials {
  std::string salt, stored;
  bool operator==(const credentials&) const = default;
};

credentials credentialsOf(const recordjar::Record& account) {
  auto field = [&](const char* name) {
    auto it = account.find(name);
    return it == account.end() ? std::string() : it->second;
  };
  return {recordjar::decode::Bytes(field("SALT")), recordjar::decode::String(field("PASSWORD"))};
}

// Claims the account being tried; when it is in use, offers the takeover
// or refuses, and answers false.
bool claimTried(Frontend::state& f) {
  if (claimAccount(f, f.trying)) return true;
  // A takeover moves the character already in play.
  if (config::Login.Takeover) {
    OfferTakeover(f);
    return false;
  }
  CONNLOG(f.log, "Account already logged in: {}.ykd", f.trying);
  f.send(red,
         "Acount is already logged in. If your connection to the server was unceramoniously "
         "terminated you may "
         "need to wait a while for the account to automatically logout.\n",
         reset);
  NewLogin(f);
  return false;
}

void passwordProcess(Frontend::state& f) {
  f.hideInput(false);
  f.passwordAsked = false;
  if (f.input.empty()) {
    f.send(yellow, "Login cancelled.\n", reset);
    NewLogin(f);
    return;
  }
  if (!admitted(f)) return;
  auto checked = readPlayerFile(f, f.trying);
  if (!checked) return incorrectLogin(f);
  if (checked->size() < 2) return corrupted(f);
  const auto given = credentialsOf(checked->front());
  checked.reset();
  if (!PasswordMatches(given.stored, given.salt, f.input)) {
    CONNLOG(f.log, "Password invalid for: {}.ykd", f.trying);
    return incorrectLogin(f);
  }
  if (!f.host.empty()) Throttle().Succeeded(f.trying);
  if (!claimTried(f)) return;
  // The character comes from the file as it is now that the account is
  // ours: the previous session may have saved it during the password check,
  // and a session lets its account go only once its last save is done.
  auto read = readPlayerFile(f, f.account);
  if (!read || read->size() < 2) {
    releaseAccount(f);
    if (read) return corrupted(f);
    f.send(red, incorrect, reset);
    return NewLogin(f);
  }
  auto& jar = *read;
  const auto now = credentialsOf(jar.front());
  // Changed meanwhile (PASSWORD in the previous session): checked again.
  if (now != given && !PasswordMatches(now.stored, now.salt, f.input)) {
    releaseAccount(f);
    CONNLOG(f.log, "Password invalid for: {}.ykd", f.trying);
    return incorrectLogin(f);
  }
  auto character = players::Assemble(jar, f.account, f.log);
  if (!character) {
    releaseAccount(f);
    return corrupted(f);
  }
  const auto& accountRecord = jar.front();
  if (Outdated(now.stored)) renewPassword(f, jar, StoredPassword(now.salt, f.input));
  becomePlayer(f, accountRecord, std::move(character));
  f.send(green, "Welcome back ", attr::FindName(f.player)->GetName("Someone"), "!", reset);
  Welcomed(f, accountRecord);
  CONNLOG(f.log, "Account login: {}.ykd", f.account);
  NewMenu(f);
}

}  // namespace

bool claimAccount(Frontend::state& f, const std::string& hash) {
  auto& a = AccountsInUse();
  locks::MutexLock lock(a.mu);
  if (!a.inUse.insert(hash).second) return false;
  f.account = hash;
  OpenSession(f, a);
  return true;
}

// Unchecked: the session's lock was taken by OpenSession for this line.
void releaseAccount(Frontend::state& f) NO_THREAD_SAFETY_ANALYSIS {
  {
    auto& a = AccountsInUse();
    locks::MutexLock lock(a.mu);
    a.inUse.erase(f.account);
    a.sessions.erase(f.account);
  }
  f.account.clear();
  // A takeover that found the session meanwhile finds it ended.
  f.session->owner = nullptr;
  f.session->mu.unlock();
  f.holding = false;
  f.session.reset();
}

void becomePlayer(Frontend::state& f, const recordjar::Record& account,
                  std::shared_ptr<attr::Thing> character) {
  auto player = attr::NewPlayer(f.output);
  player->GetAccount().Unmarshal(account);
  f.player = std::move(character);
  f.player->Add({player});
}

}  // namespace frontend
