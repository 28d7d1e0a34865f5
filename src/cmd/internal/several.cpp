#include "cmd/internal/several.h"

#include <algorithm>
#include <charconv>

#include "attr/adjectives.h"
#include "attr/find.h"
#include "cmd/internal/text.h"
#include "config/settings.h"

namespace cmd::internal {
namespace {

// A whole number from 1 written in `digits` alone; 0 when it is not one.
std::size_t number(std::string_view digits) {
  std::size_t n = 0;
  const auto* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, n);
  return error == std::errc() && at == end ? n : 0;
}

// Every enabled Thing of `inv` answering to `name` at the strongest
// level any of them does, narratives first.
void answering(const has::Inventory& inv, const std::vector<std::string>& name,
               std::vector<std::shared_ptr<has::Thing>>& out) {
  auto all = inv.Narratives();
  const auto items = inv.Items();
  all.insert(all.end(), items.begin(), items.end());
  auto best = attr::Naming::None;
  for (const auto& t : all) best = std::min(best, attr::Answers(t, name));
  if (best == attr::Naming::None) return;
  for (const auto& t : all) {
    if (attr::Answers(t, name) == best) out.push_back(t);
  }
}

// What `q` selects among the Things of `from`, in order.
std::vector<std::shared_ptr<has::Thing>> selectFrom(
    const state& s, const Quantity& q, const std::vector<const has::Inventory*>& from) {
  std::vector<std::shared_ptr<has::Thing>> found;
  for (const auto* inv : from) {
    if (!q.name.empty()) {
      answering(*inv, q.name, found);
      continue;
    }
    for (const auto& t : inv->Items()) {
      if (t != s.actor && !attr::FindPlayer(t)->Found()) found.push_back(t);
    }
  }
  switch (q.kind) {
    case Quantity::nth:
      if (q.n > found.size()) return {};
      return {found[q.n - 1]};
    case Quantity::count:
      if (found.size() > q.n) found.resize(q.n);
      return found;
    case Quantity::one:
      found.resize(std::min<std::size_t>(found.size(), 1));
      return found;
    case Quantity::all:
      return found;
  }
  return found;
}

}  // namespace

Quantity ReadQuantity(const std::vector<std::string>& name) {
  if (!config::Commands.Several || name.empty()) return {Quantity::one, 1, name};
  std::string_view first = name.front();
  std::vector<std::string> rest(name.begin() + 1, name.end());
  const auto dot = first.find('.');
  if (first == "ALL") return {Quantity::all, 0, std::move(rest)};
  if (dot != std::string_view::npos && dot + 1 < first.size()) {
    rest.insert(rest.begin(), std::string(first.substr(dot + 1)));
    if (first.substr(0, dot) == "ALL") return {Quantity::all, 0, std::move(rest)};
    if (const auto n = number(first.substr(0, dot))) return {Quantity::nth, n, std::move(rest)};
  } else if (const auto n = number(first); n > 0 && !rest.empty()) {
    return {Quantity::count, n, std::move(rest)};
  }
  return {Quantity::one, 1, name};
}

std::string Word(const Quantity& q) { return q.name.empty() ? "something" : Join(q.name); }

std::vector<std::shared_ptr<has::Thing>> Select(const state& s, const Quantity& q, Places places) {
  std::vector<const has::Inventory*> from;
  auto carried = attr::FindInventory(s.actor);
  const bool hereFirst = places == Places::here || places == Places::hereThenCarried;
  if (hereFirst && s.where) from.push_back(s.where.get());
  if (places != Places::here) from.push_back(carried.get());
  if (places == Places::carriedThenHere && s.where) from.push_back(s.where.get());
  return selectFrom(s, q, from);
}

std::vector<std::shared_ptr<has::Thing>> SelectIn(const state& s, const Quantity& q,
                                                  const has::Inventory& inv) {
  return selectFrom(s, q, {&inv});
}

}  // namespace cmd::internal
