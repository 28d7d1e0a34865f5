// The account hashes whose player is logged in, process-wide, with its lock.
// Login and account creation test and insert under one holding of the lock.
#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

namespace frontend {

struct Accounts {
  std::mutex mu;
  std::unordered_set<std::string> inUse;  // GUARDED_BY(mu)
};

Accounts& AccountsInUse();

}  // namespace frontend
