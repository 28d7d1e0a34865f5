// Carrying out a zone author's answer (has::Response): its conditions, the
// locations its effects touch and the effects themselves. Verbs and a
// person's reactions share it.
#pragma once

#include <array>
#include <memory>

#include "attr/responses.h"
#include "cmd/state.h"
#include "has/responses.h"

namespace cmd::internal {

// Who an answer concerns.
struct Answering {
  std::shared_ptr<has::Thing> owner;     // whose answer it is: the verb's Thing or the person
  std::shared_ptr<has::Thing> used;      // what GONE uses up: the verb's Thing or the given Thing
  std::shared_ptr<has::Thing> receiver;  // who GIVE gives to: the actor or the player reacted to
};

// True when every condition holds: the receiver carries a Thing answering to
// NEEDS, and the owner is (IF) or is not (UNLESS) in the named state.
// REQUIRES: the locations of `a` are locked.
bool Holds(const has::Response& r, const Answering& a);

// The door each effect works and the location beyond it, by effect; nullptr
// where an effect works no door or its door is not here. Found once, under
// the locks, by LockEffects.
struct Doors {
  std::array<std::shared_ptr<has::Thing>, attr::maxEffects> door;
  std::array<std::shared_ptr<has::Inventory>, attr::maxEffects> far;
};

// Asks for every location the effects touch that is not locked yet: the
// origins of what GONE uses up, the far side of each door, the end of GO.
// True when one was asked for; the caller then returns at once. Else
// `doors` holds the doors the effects work.
bool LockEffects(state& s, const has::Response& r, const Answering& a, Doors& doors);

// Carries out the effects in order, GO last (it moves the actor, s.actor).
// The far side of a door that moves hears it.
// REQUIRES: LockEffects asked for nothing and filled `doors`.
void ApplyEffects(state& s, const has::Response& r, const Answering& a, const Doors& doors);

}  // namespace cmd::internal
