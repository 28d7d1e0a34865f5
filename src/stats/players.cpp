#include "stats/players.h"

#include <algorithm>

#include "attr/find.h"
#include "locks/mutex.h"
#include "logging/log.h"
#include "text/unicode.h"

namespace stats {
namespace {

struct List {
  locks::Mutex mu;
  std::vector<std::shared_ptr<has::Thing>> players GUARDED_BY(mu);
};

List& list() {
  static List l;
  return l;
}

}  // namespace

void Add(const std::shared_ptr<has::Thing>& player) {
  auto& l = list();
  locks::MutexLock lock(l.mu);
  l.players.push_back(player);
}

void Remove(const std::shared_ptr<has::Thing>& player) {
  auto& l = list();
  locks::MutexLock lock(l.mu);
  auto it = std::find(l.players.begin(), l.players.end(), player);
  if (it != l.players.end()) l.players.erase(it);
  if (!l.players.empty()) return;
  LOG("Last one out reclaims the player list: {} slots reclaimed", l.players.capacity());
  std::vector<std::shared_ptr<has::Thing>> fresh;
  fresh.reserve(10);
  l.players.swap(fresh);
}

bool Find(const std::shared_ptr<has::Thing>& player) {
  auto& l = list();
  locks::MutexLock lock(l.mu);
  return std::find(l.players.begin(), l.players.end(), player) != l.players.end();
}

std::shared_ptr<has::Thing> Named(std::string_view name) {
  const auto wanted = text::ToUpper(name);
  auto& l = list();
  locks::MutexLock lock(l.mu);
  for (const auto& p : l.players) {
    if (text::ToUpper(attr::FindName(p)->GetName("")) == wanted) return p;
  }
  return nullptr;
}

std::vector<std::string> List(const std::shared_ptr<has::Thing>& omit) {
  auto& l = list();
  locks::MutexLock lock(l.mu);
  std::vector<std::string> names;
  for (const auto& p : l.players) {
    if (p != omit) names.push_back(attr::FindName(p)->GetName("Someone"));
  }
  return names;
}

std::size_t Len() {
  auto& l = list();
  locks::MutexLock lock(l.mu);
  return l.players.size();
}

}  // namespace stats
