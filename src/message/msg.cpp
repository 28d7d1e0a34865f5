#include "message/msg.h"

#include "message/pool.h"

namespace message {

void Msg::Allocate(const has::Inventory* where,
                   std::span<const std::shared_ptr<has::Inventory>> locks) {
  if (!actor) {
    actor = AcquireBuffer();
    actor->OmitLF(true);
    participant = AcquireBuffer();
    Actor = actor.get();
    Participant = participant.get();
    Observers.Clear();
  }
  for (const auto& loc : locks) {
    if (Observers.Find(loc.get())) continue;
    auto b = AcquireBuffer();
    b->Silent(loc->Crowded());
    Observers.Enter(loc.get(), b.get());
    observers.push_back(std::move(b));
  }
  Point(where);
}

void Msg::Point(const has::Inventory* where) {
  Buffer* b = where ? Observers.Find(where) : nullptr;
  Observer = b ? b : &Buffer::Absent();
}

void Msg::Deallocate() {
  ReleaseBuffer(std::move(actor));
  ReleaseBuffer(std::move(participant));
  Actor = Participant = Observer = &Buffer::Absent();
  Others = has::Drop::never;
  for (auto& b : observers) ReleaseBuffer(std::move(b));
  observers.clear();
  Observers.Clear();
}

}  // namespace message
