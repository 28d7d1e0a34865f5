// Lookups: the first attribute of a Thing, in attribute order, that offers
// a set, or that set's shared null object when none does. Never nullptr;
// allocation-free.
#pragma once

#include <memory>
#include <vector>

#include "has/has.h"

namespace attr {

std::shared_ptr<has::Action> FindAction(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Adjectives> FindAdjectives(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Alias> FindAlias(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Cleanup> FindCleanup(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Door> FindDoor(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Exits> FindExits(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Gender> FindGender(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Inventory> FindInventory(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Locate> FindLocate(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Name> FindName(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Narrative> FindNarrative(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::OnAction> FindOnAction(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::OnCleanup> FindOnCleanup(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::OnReset> FindOnReset(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Player> FindPlayer(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Reset> FindReset(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Vetoes> FindVetoes(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Writing> FindWriting(const std::shared_ptr<has::Thing>& t);
// A Thing's own verbs, and a person's reactions to a word said and to a Thing given.
std::shared_ptr<has::Responses> FindVerbs(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Responses> FindHears(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Responses> FindGiven(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::States> FindStates(const std::shared_ptr<has::Thing>& t);
std::shared_ptr<has::Topics> FindTopics(const std::shared_ptr<has::Thing>& t);

// Every description-providing attribute: plain descriptions first (the last
// one first), then writings and doors in attribute order.
std::vector<std::shared_ptr<has::Description>> FindAllDescription(
    const std::shared_ptr<has::Thing>& t);

// The shared null object of each set: what the lookups return when nothing
// offers the set. Found() is false; the queries give neutral answers; Copy
// gives the same null object. The naming ones double as registry prototypes.
namespace null {
std::shared_ptr<has::Action> Action();
std::shared_ptr<has::Adjectives> Adjectives();
std::shared_ptr<has::Alias> Alias();
std::shared_ptr<has::Cleanup> Cleanup();
std::shared_ptr<has::Description> Description();
std::shared_ptr<has::Door> Door();
std::shared_ptr<has::Exits> Exits();
std::shared_ptr<has::Gender> Gender();
std::shared_ptr<has::Inventory> Inventory();
std::shared_ptr<has::Locate> Locate();
std::shared_ptr<has::Name> Name();
std::shared_ptr<has::Narrative> Narrative();
std::shared_ptr<has::OnAction> OnAction();
std::shared_ptr<has::OnCleanup> OnCleanup();
std::shared_ptr<has::OnReset> OnReset();
std::shared_ptr<has::Player> Player();
std::shared_ptr<has::Reset> Reset();
std::shared_ptr<has::Start> Start();
std::shared_ptr<has::Vetoes> Vetoes();
std::shared_ptr<has::Writing> Writing();
}  // namespace null

}  // namespace attr
