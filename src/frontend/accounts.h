// The account hashes whose player is logged in, process-wide, with its lock.
// Login and account creation test and insert under one holding of the lock.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "locks/mutex.h"

namespace frontend {

struct Session;

struct Accounts {
  locks::Mutex mu;
  std::unordered_set<std::string> inUse GUARDED_BY(mu);
  // The session of each logged-in account, for a takeover.
  std::unordered_map<std::string, std::shared_ptr<Session>> sessions GUARDED_BY(mu);
};

Accounts& AccountsInUse();

}  // namespace frontend
