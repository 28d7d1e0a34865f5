#include "comms/control.h"

#include <mutex>

#include "comms/client.h"
#include "comms/roster.h"

namespace comms {
namespace {

struct handedOver {
  std::mutex mu;
  std::vector<Handed> connections;  // GUARDED_BY(mu)
};

handedOver& handed() {
  static handedOver h;
  return h;
}

}  // namespace

void keepHanded(Handed h) {
  auto& all = handed();
  std::lock_guard lock(all.mu);
  all.connections.push_back(std::move(h));
}

std::vector<Handed> TakeHandedOver() {
  auto& all = handed();
  std::lock_guard lock(all.mu);
  return std::exchange(all.connections, {});
}

void Broadcast(std::string_view text) {
  for (const auto& c : everyone()) c->Write(text);
}

void ShutdownAll() {
  for (const auto& c : everyone()) c->Interrupt(errc::shutdown);
}

void HandOverAll() {
  // TLS and WebSocket state lives in this process: those close as at a
  // shutdown, their players saved and told.
  for (const auto& c : everyone()) c->Interrupt(c->Portable() ? errc::handOver : errc::shutdown);
}

}  // namespace comms
