#include "comms/roster.h"

#include <mutex>
#include <unordered_map>

namespace comms {
namespace {

struct roster {
  std::mutex mu;
  std::unordered_map<const Client*, std::weak_ptr<Client>> clients;  // GUARDED_BY(mu)
};

roster& clients() {
  static roster r;
  return r;
}

}  // namespace

void enroll(const std::shared_ptr<Client>& c) {
  auto& r = clients();
  std::lock_guard lock(r.mu);
  r.clients[c.get()] = c;
}

void withdraw(const Client* c) {
  auto& r = clients();
  std::lock_guard lock(r.mu);
  r.clients.erase(c);
}

std::vector<std::shared_ptr<Client>> everyone() {
  auto& r = clients();
  std::vector<std::shared_ptr<Client>> all;
  std::lock_guard lock(r.mu);
  for (const auto& [_, weak] : r.clients) {
    if (auto c = weak.lock()) all.push_back(std::move(c));
  }
  return all;
}

}  // namespace comms
