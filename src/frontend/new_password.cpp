#include "frontend/new_password.h"

#include <algorithm>
#include <string>

#include "config/settings.h"
#include "frontend/crypto.h"

namespace frontend {
namespace {

void newPasswordProcess(Frontend::state& f);
void confirmProcess(Frontend::state& f);

void ask(Frontend::state& f, std::string_view question, void (*next)(Frontend::state&)) {
  f.dialogue->ask(f, question);
  f.hideInput(true);
  f.next = next;
}

void newPasswordProcess(Frontend::state& f) {
  f.hideInput(false);
  const auto& d = *f.dialogue;
  if (f.input.empty()) return d.cancel(f);
  if (static_cast<std::int64_t>(f.input.size()) < config::Login.PasswordLength) {
    d.refuse(f, "Password is too short. Needs to be " +
                    std::to_string(config::Login.PasswordLength) + " characters or longer.");
    return AskNewPassword(f, d);
  }
  f.salt = Salt(static_cast<std::size_t>(std::max<std::int64_t>(0, config::Login.SaltLength)));
  f.password = PasswordDigest(f.salt, f.input);
  ask(f, d.again, confirmProcess);
}

void confirmProcess(Frontend::state& f) {
  f.hideInput(false);
  const auto& d = *f.dialogue;
  if (f.input.empty()) return d.cancel(f);
  auto again = PasswordDigest(f.salt, f.input);
  const bool same = again == f.password;
  Zero(std::span(reinterpret_cast<char*>(again.data()), again.size()));
  if (!same) {
    f.forgetPassword();
    d.refuse(f, "Passwords do not match, please try again.");
    return AskNewPassword(f, d);
  }
  f.stored = StoredPassword(f.salt, f.input);
  d.done(f);
}

}  // namespace

void AskNewPassword(Frontend::state& f, const PasswordDialogue& d) {
  f.dialogue = &d;
  ask(f, d.question, newPasswordProcess);
}

}  // namespace frontend
