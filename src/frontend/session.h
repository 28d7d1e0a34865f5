// An account in use and the front end that plays it, so that a login with
// the right password can take the session over; and what the player file
// keeps besides the character (the colour setting, the location).
//
// Lock order: a session's `mu` before the lock of the accounts in use. The
// owning front end holds `mu` while it handles a line or closes; a takeover
// holds it while it moves the character across.
#pragma once

#include <memory>
#include <string>

#include "frontend/stages.h"
#include "locks/mutex.h"
#include "recordjar/recordjar.h"

namespace frontend {

struct Session {
  locks::Mutex mu;
  Frontend::state* owner GUARDED_BY(mu) = nullptr;  // nullptr once its front end closed
};

// Makes `f` the owner of a new session for f.account, held locked until
// the line being handled is done.
// REQUIRES: f.account is set.
void OpenSession(Frontend::state& f, Accounts& a) REQUIRES(a.mu);

// Takes the colour and screen-reader settings and the location from the
// account record.
void TakeSettings(Frontend::state& f, const recordjar::Record& account);
// After a login's welcome: TakeSettings, then sends Login.Welcome.
void Welcomed(Frontend::state& f, const recordjar::Record& account);

// Asks whether to take over the session of the account being tried, which
// is in use. REQUIRES: the password was right.
void OfferTakeover(Frontend::state& f);

// The questions of PASSWORD in the game: the current password, then the
// new one twice; the account is saved when it changed.
void ChangePassword(Frontend::state& f);

}  // namespace frontend
