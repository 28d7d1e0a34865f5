#include "attr/find.h"

#include <typeinfo>
#include <utility>

#include "attr/description.h"
#include "attr/responses.h"
#include "attr/states.h"
#include "attr/topics.h"

namespace attr {
namespace {

// The first attribute of `t` offering `set`, as `I`, sharing its ownership;
// `null` when none does.
template <typename I>
std::shared_ptr<I> find(const std::shared_ptr<has::Thing>& t, has::Set set,
                        std::shared_ptr<I> (*null)()) {
  if (t) {
    if (auto p = t->Find(set)) {
      auto* i = static_cast<I*>(p.get());
      return std::shared_ptr<I>(std::move(p), i);
    }
  }
  return null();
}

}  // namespace

// clang-format off
std::shared_ptr<has::Action> FindAction(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Action, null::Action); }
std::shared_ptr<has::Adjectives> FindAdjectives(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Adjectives, null::Adjectives); }
std::shared_ptr<has::Alias> FindAlias(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Alias, null::Alias); }
std::shared_ptr<has::Cleanup> FindCleanup(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Cleanup, null::Cleanup); }
std::shared_ptr<has::Door> FindDoor(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Door, null::Door); }
std::shared_ptr<has::Exits> FindExits(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Exits, null::Exits); }
std::shared_ptr<has::Gender> FindGender(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Gender, null::Gender); }
std::shared_ptr<has::Inventory> FindInventory(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Inventory, null::Inventory); }
std::shared_ptr<has::Locate> FindLocate(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Locate, null::Locate); }
std::shared_ptr<has::Name> FindName(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Name, null::Name); }
std::shared_ptr<has::Narrative> FindNarrative(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Narrative, null::Narrative); }
std::shared_ptr<has::OnAction> FindOnAction(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::OnAction, null::OnAction); }
std::shared_ptr<has::OnCleanup> FindOnCleanup(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::OnCleanup, null::OnCleanup); }
std::shared_ptr<has::OnReset> FindOnReset(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::OnReset, null::OnReset); }
std::shared_ptr<has::Player> FindPlayer(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Player, null::Player); }
std::shared_ptr<has::Reset> FindReset(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Reset, null::Reset); }
std::shared_ptr<has::Vetoes> FindVetoes(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Vetoes, null::Vetoes); }
std::shared_ptr<has::Writing> FindWriting(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Writing, null::Writing); }
std::shared_ptr<has::States> FindStates(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::States, null::States); }
std::shared_ptr<has::Topics> FindTopics(const std::shared_ptr<has::Thing>& t) { return find(t, has::Set::Topics, null::Topics); }
// clang-format on

namespace {
std::shared_ptr<has::Responses> nullVerbs() { return null::Responses(has::Set::Verbs); }
std::shared_ptr<has::Responses> nullHears() { return null::Responses(has::Set::Hears); }
std::shared_ptr<has::Responses> nullGiven() { return null::Responses(has::Set::Given); }
}  // namespace

std::shared_ptr<has::Responses> FindVerbs(const std::shared_ptr<has::Thing>& t) {
  return find(t, has::Set::Verbs, nullVerbs);
}
std::shared_ptr<has::Responses> FindHears(const std::shared_ptr<has::Thing>& t) {
  return find(t, has::Set::Hears, nullHears);
}
std::shared_ptr<has::Responses> FindGiven(const std::shared_ptr<has::Thing>& t) {
  return find(t, has::Set::Given, nullGiven);
}

std::vector<std::shared_ptr<has::Description>> FindAllDescription(
    const std::shared_ptr<has::Thing>& t) {
  std::vector<std::shared_ptr<has::Description>> all;
  if (!t) return all;
  for (auto& a : t->Attrs()) {
    void* p = a->Offer(has::Set::Description);
    if (!p) continue;
    const auto& attribute = *a;
    const bool isPlain = typeid(attribute) == typeid(attr::Description);
    std::shared_ptr<has::Description> d(std::move(a), static_cast<has::Description*>(p));
    if (isPlain) {  // plain descriptions go first, the last one first
      all.insert(all.begin(), std::move(d));
    } else {
      all.push_back(std::move(d));
    }
  }
  return all;
}

}  // namespace attr
