// Account creation: an account ID, a password twice, a character name and a
// gender; then the player file is written and the player reaches the menu.
#include <re2/re2.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/find.h"
#include "attr/gender.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "cmd/play.h"
#include "config/settings.h"
#include "frontend/account_quota.h"
#include "frontend/accounts.h"
#include "frontend/new_password.h"
#include "frontend/plain.h"
#include "frontend/session.h"
#include "frontend/stages.h"
#include "players/path.h"
#include "text/palette.h"
#include "text/unicode.h"

namespace frontend {
namespace {

using text::green, text::red, text::reset, text::yellow;

const RE2& verifyName() {
  static const RE2 pattern("^[a-zA-Z]+$");
  return pattern;
}

// Whether the remote address may create another account (Login.AccountsPerHour);
// else the refusal and back to the account question.
bool allowed(Frontend::state& f) {
  if (f.host.empty() || Quota().Allows(f.host, AccountQuota::Clock::now())) return true;
  f.forgetPassword();
  f.send(red, "Too many accounts have been created from your address. Please try again later.\n",
         reset);
  NewLogin(f);
  return false;
}

void cancel(Frontend::state& f) {
  f.forgetPassword();
  f.send(yellow, "Account creation cancelled.\n", reset);
  NewLogin(f);
}

void newAccountDisplay(Frontend::state& f);
void newAccountProcess(Frontend::state& f);
void nameDisplay(Frontend::state& f);
void nameProcess(Frontend::state& f);
void genderDisplay(Frontend::state& f);
void genderProcess(Frontend::state& f);
void write(Frontend::state& f);

// The new account's password: its lines go to the front end's buffer.
constexpr PasswordDialogue choosing{
    "Enter a password to use for your account ID or just press enter to cancel:",
    "Enter your password again to confirm or just press enter to cancel:",
    [](Frontend::state& f, std::string_view question) { f.send(question); },
    [](Frontend::state& f, std::string_view why) { f.send(red, why, "\n", reset); },
    cancel,
    nameDisplay,
};

void explainAccountDisplay(Frontend::state& f) {
  if (!allowed(f)) return;
  f.send(
      "Your account ID can be anything you can remember: an email address, a book title, a film "
      "title, a quote. You can use upper and lower case characters, numbers and symbols. The only "
      "restriction is it has to be at least ",
      std::to_string(config::Login.AccountLength),
      " characters long.\n\nThis is NOT your character's name it is for your account ID for "
      "logging in only.\n");
  newAccountDisplay(f);
}

void newAccountDisplay(Frontend::state& f) {
  f.send("Enter text to use for your new account ID or just press enter to cancel:");
  f.next = newAccountProcess;
}

void newAccountProcess(Frontend::state& f) {
  if (f.input.empty()) return cancel(f);
  if (static_cast<std::int64_t>(f.input.size()) < config::Login.AccountLength) {
    f.send(red, "Account ID is too short. Needs to be ",
           std::to_string(config::Login.AccountLength), " characters or longer.\n", reset);
    return newAccountDisplay(f);
  }
  f.newAccount = AccountHash(f.input);
  AskNewPassword(f, choosing);
}

void nameDisplay(Frontend::state& f) {
  f.send("Enter a name for your character or just press enter to cancel:");
  f.next = nameProcess;
}

void nameProcess(Frontend::state& f) {
  if (f.input.empty()) return cancel(f);
  if (f.input.size() <= 2) {
    f.send(red, "The name '", f.input, "' is too short.\n", reset);
    return nameDisplay(f);
  }
  if (!RE2::FullMatch(f.input, verifyName())) {
    f.send(red,
           "A character's name must only contain the upper or lower cased letters 'a' through 'z'. "
           "Using other letters, such as those with accents, will make it harder for other players "
           "to interact with you if they cannot type your character's name. \n",
           reset);
    return nameDisplay(f);
  }
  f.name = std::string(f.input);
  genderDisplay(f);
}

void genderDisplay(Frontend::state& f) {
  f.send("Would you like ", f.name, " to be male or female?");
  f.next = genderProcess;
}

void genderProcess(Frontend::state& f) {
  const auto answer = text::ToUpper(f.input);
  if (answer.empty()) return;
  if (answer == "M" || answer == "MALE") {
    f.gender = "MALE";
  } else if (answer == "F" || answer == "FEMALE") {
    f.gender = "FEMALE";
  } else {
    f.send(red, "Please specify male or female.\n", reset);
    return genderDisplay(f);
  }
  write(f);
}

// True unless the file system says the player file does not exist.
bool taken(const std::string& hash) {
  struct stat st;
  return ::stat(players::Path(hash).c_str(), &st) == 0 || errno != ENOENT;
}

void write(Frontend::state& f) {
  auto& a = AccountsInUse();
  locks::MutexLock lock(a.mu);
  // Asked again under the lock: connections from one address may have come
  // this far together.
  if (!allowed(f)) return;
  if (taken(f.newAccount) || a.inUse.count(f.newAccount)) {
    f.forgetPassword();
    f.send(red, "The account ID you used is not available.\n", reset);
    return NewLogin(f);
  }
  f.account = f.newAccount;
  a.inUse.insert(f.account);
  OpenSession(f, a);

  auto player = attr::NewPlayer(f.output);
  player->GetAccount().Set(f.account, f.stored, f.salt, std::chrono::system_clock::now());
  f.forgetPassword();
  CONNLOG(f.log, "New account created: {}.ykd", f.account);

  f.player = attr::NewThing();
  f.player->Add({attr::NewName(f.name)});
  f.player->Add({attr::NewAlias({f.name, "PLAYER"})});
  f.player->Add({attr::NewGender(f.gender)});
  f.player->Add({attr::NewDescription("This is an adventurer, just like you!")});
  f.player->Add({attr::NewInventory()});
  f.player->Add({player});
  TakeScreenReader(f, nullptr);
  if (!cmd::Save(f.player)) {
    // Without its file the account does not exist: its ID must stay free.
    CONNLOG(f.log, "New account not created, first save failed: {}.ykd", f.account);
    a.inUse.erase(f.account);
    f.account.clear();
    f.player->Free();
    f.player.reset();
    f.send(red, "Your account could not be created. Please try again later.\n", reset);
    return NewLogin(f);
  }
  if (!f.host.empty()) Quota().Created(f.host, AccountQuota::Clock::now());
  f.send(green, "\nWelcome ", attr::FindName(f.player)->GetName("Someone"), "!", reset);
  if (!config::Login.Welcome.empty()) f.send(config::Login.Welcome);
  NewMenu(f);
}

}  // namespace

void NewAccount(Frontend::state& f) { explainAccountDisplay(f); }

}  // namespace frontend
