#include "comms/roster.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace comms {
namespace {

struct roster {
  std::mutex mu;
  std::unordered_map<const Client*, std::weak_ptr<Client>> clients;  // GUARDED_BY(mu)
  Watch watch;                                                       // GUARDED_BY(mu)
  // Written under mu, read without it: connections accepted and not yet
  // closed, and the same by Kind. What a connection did before it closed is
  // seen by whoever reads the count it left (release, acquire).
  std::atomic<std::int64_t> live{0};
  std::array<std::atomic<std::int64_t>, 3> liveKind{};
};

roster& clients() {
  static roster r;
  return r;
}

}  // namespace

std::int64_t Connections() { return clients().live.load(std::memory_order_acquire); }
std::int64_t Connections(Kind kind) {
  return clients().liveKind[static_cast<std::size_t>(kind)].load(std::memory_order_acquire);
}

void WatchConnections(Watch w) {
  auto& r = clients();
  {
    std::lock_guard lock(r.mu);
    if (r.live.load(std::memory_order_relaxed) != 0) {
      r.watch = std::move(w);
      return;
    }
    r.watch = {};
  }
  if (w.none) w.none();
}

void enroll(const std::shared_ptr<Client>& c, Kind kind) {
  auto& r = clients();
  std::function<void()> opened;
  {
    std::lock_guard lock(r.mu);
    r.clients[c.get()] = c;
    r.live.fetch_add(1, std::memory_order_relaxed);
    r.liveKind[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
    opened = r.watch.opened;
  }
  if (opened) opened();
}

void withdraw(const Client* c, Kind kind) {
  auto& r = clients();
  std::function<void()> none;
  {
    std::lock_guard lock(r.mu);
    r.clients.erase(c);
    r.liveKind[static_cast<std::size_t>(kind)].fetch_sub(1, std::memory_order_release);
    if (r.live.fetch_sub(1, std::memory_order_release) == 1) none = std::exchange(r.watch, {}).none;
  }
  if (none) none();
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
