// The new-password questions that account creation and PASSWORD share: a
// password, checked for its length, then the same again to confirm it. The
// two uses differ in their words, in how a line reaches the user and in
// where the answers lead.
#pragma once

#include <string_view>

#include "frontend/stages.h"

namespace frontend {

struct PasswordDialogue {
  std::string_view question;  // asks for the new password
  std::string_view again;     // asks for it a second time
  void (*ask)(Frontend::state& f, std::string_view question);
  void (*refuse)(Frontend::state& f, std::string_view why);  // in red; the question follows
  void (*cancel)(Frontend::state& f);                        // an empty answer
  // Both answers matched: f.salt and f.stored hold the new password.
  void (*done)(Frontend::state& f);
};

// Asks `d`'s question, answers off the screen, and takes the answers
// through `d`. `d` lives as long as the process (a constant).
void AskNewPassword(Frontend::state& f, const PasswordDialogue& d);

}  // namespace frontend
