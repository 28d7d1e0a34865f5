// The four audiences of one command: the actor, the participant, the
// observers of the actor's location and the observers of every other
// location the command holds locked.
//
// Thread safety: one Msg belongs to one command on one thread.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "has/inventory.h"
#include "message/buffer.h"
#include "message/buffers.h"

namespace message {

class Msg {
 public:
  Msg() = default;
  Msg(const Msg&) = delete;
  Msg& operator=(const Msg&) = delete;
  ~Msg() { Deallocate(); }

  // Never null once allocated. Observer is the absent buffer when the
  // actor's location has none.
  Buffer* Actor = &Buffer::Absent();
  Buffer* Participant = &Buffer::Absent();
  Buffer* Observer = &Buffer::Absent();
  Buffers Observers;
  // How what the participant and the observers are told may be treated:
  // whenBehind when it is what the actor says (speech); never again after
  // Deallocate.
  has::Drop Others = has::Drop::never;

  // Prepares the buffers for one attempt: the first call acquires the actor's
  // (with omitLF) and the participant's; every call adds one buffer per newly
  // locked location, silent when it is crowded, and re-points Observer.
  // REQUIRES: every location of `locks` is locked.
  void Allocate(const has::Inventory* where,
                std::span<const std::shared_ptr<has::Inventory>> locks);
  // Re-points Observer at `where`'s buffer (after the actor moved).
  void Point(const has::Inventory* where);
  // Returns every buffer to the pool.
  void Deallocate();

 private:
  std::unique_ptr<Buffer> actor, participant;
  std::vector<std::unique_ptr<Buffer>> observers;  // owns the buffers of Observers
};

}  // namespace message
