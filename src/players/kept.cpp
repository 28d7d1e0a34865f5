#include "players/kept.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "exec/pool.h"
#include "locks/mutex.h"
#include "logging/log.h"
#include "players/write.h"
#include "text/text.h"

namespace players {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds firstDelay = 1s, longestDelay = 1min;

struct keeper {
  locks::Mutex mu;  // held while a kept file is written
  std::map<std::string, PlayerFile, std::less<>> files GUARDED_BY(mu);  // by account
  std::chrono::seconds delay GUARDED_BY(mu) = firstDelay;               // before the next try
  bool scheduled GUARDED_BY(mu) = false;
};

keeper& kept() {
  static auto* k = new keeper();  // never destroyed: a timer may fire at exit
  return *k;
}

void logKept(const PlayerFile& f, std::chrono::seconds delay) {
  LOG("Character kept unsaved: {} ({}.ykd); saving again in {}", f.name, f.account,
      text::FormatDuration(delay));
}

// Writes what it can; the rest is tried again after twice the delay.
std::vector<std::string> writeKept(keeper& k) REQUIRES(k.mu) {
  std::vector<std::string> left;
  for (auto it = k.files.begin(); it != k.files.end();) {
    if (internal::writeFile(it->second)) {
      LOG("Kept character saved: {} ({}.ykd)", it->second.name, it->second.account);
      it = k.files.erase(it);
    } else {
      left.push_back(it->second.name);
      ++it;
    }
  }
  std::sort(left.begin(), left.end());
  return left;
}

void schedule(keeper& k) REQUIRES(k.mu);

void retry() {
  auto& k = kept();
  locks::MutexLock lock(k.mu);
  k.scheduled = false;
  writeKept(k);
  if (k.files.empty()) {
    k.delay = firstDelay;
    return;
  }
  k.delay = std::min<std::chrono::seconds>(k.delay * 2, longestDelay);
  for (const auto& [account, f] : k.files) logKept(f, k.delay);
  schedule(k);
}

void schedule(keeper& k) REQUIRES(k.mu) {
  if (k.scheduled) return;
  k.scheduled = true;
  exec::After(k.delay, retry);
}

}  // namespace

void Keep(PlayerFile file) {
  auto& k = kept();
  locks::MutexLock lock(k.mu);
  logKept(file, k.delay);
  auto account = file.account;
  k.files.insert_or_assign(std::move(account), std::move(file));
  schedule(k);
}

std::optional<std::string> Kept(std::string_view account) {
  auto& k = kept();
  locks::MutexLock lock(k.mu);
  auto it = k.files.find(account);
  if (it == k.files.end()) return std::nullopt;
  return it->second.text;
}

std::vector<std::string> SaveKept() {
  auto& k = kept();
  locks::MutexLock lock(k.mu);
  return writeKept(k);
}

std::vector<std::string> Unsaved() {
  auto& k = kept();
  locks::MutexLock lock(k.mu);
  std::vector<std::string> names;
  for (const auto& [account, f] : k.files) names.push_back(f.name);
  std::sort(names.begin(), names.end());
  return names;
}

bool internal::superseding(const std::vector<std::string>& accounts,
                           const std::function<bool()>& write) {
  auto& k = kept();
  std::vector<PlayerFile> replaced;
  {
    locks::MutexLock lock(k.mu);
    for (const auto& a : accounts) {
      if (auto node = k.files.extract(a)) replaced.push_back(std::move(node.mapped()));
    }
  }
  if (write()) return true;
  if (!replaced.empty()) {
    locks::MutexLock lock(k.mu);
    for (auto& f : replaced) {
      auto account = f.account;
      k.files.try_emplace(std::move(account), std::move(f));
    }
    schedule(k);
  }
  return false;
}

}  // namespace players
