// A Thing's own verbs (has::Responses, field "verbs") and a person's
// reactions: the routines the dispatcher, SAY and GIVE call.
#pragma once

#include <memory>
#include <string_view>

#include "cmd/state.h"

namespace cmd {

// Runs s.cmd as the verb of a Thing in reach when one has it; false when
// none takes it (the command is then not handled).
bool OfferVerb(state& s);

// Queues, a second from now, the reaction of each Thing in the actor's
// location that reacts to a word of `said`, as that Thing's own command.
// True when a Thing here reacts to words said at all (it listens).
// REQUIRES: the actor's location is locked.
bool QueueHeard(const state& s, std::string_view said);

// The word of `person`'s reactions to a given Thing that `what` answers
// to; empty when it reacts to none.
std::string GivenWord(const std::shared_ptr<has::Thing>& person,
                      const std::shared_ptr<has::Thing>& what);

// Queues `person`'s reaction to `word` (of its reactions to a Thing given)
// for the actor.
void QueueGiven(const state& s, const std::shared_ptr<has::Thing>& person, std::string_view word);

}  // namespace cmd
