#include "attr/thing.h"

#include <iterator>
#include <utility>

#include "attr/find.h"
#include "attr/internal/live.h"
#include "attr/internal/registry.h"
#include "attr/internal/uid.h"
#include "config/settings.h"
#include "locks/mutex.h"
#include "logging/log.h"
#include "text/dictionary.h"
#include "text/text.h"

namespace attr {
namespace {

std::atomic<std::int64_t> thingCount{0};

// The Things whose Free was asked for while another Free runs on this
// thread; nullptr when none runs.
thread_local std::vector<std::shared_ptr<Thing>>* freeing = nullptr;

// Fields that belong to zone loading and the player file, not to attributes.
const text::Dictionary& ignoredFields() {
  static const text::Dictionary d{"ref", "location", "zonelinks"};
  return d;
}

// Every set `a` offers. has::Set::Writing is the last set.
SetMask setsOf(has::Attribute& a) {
  SetMask sets = 0;
  for (unsigned s = 0; s <= static_cast<unsigned>(has::Set::Writing); ++s) {
    if (a.Offer(static_cast<has::Set>(s))) sets |= Bit(static_cast<has::Set>(s));
  }
  return sets;
}

}  // namespace

Thing::Thing(std::uint64_t uid) : uid(uid), unique(true), counted(true) {
  thingCount.fetch_add(1, std::memory_order_relaxed);
}

Thing::~Thing() {
  internal::UnregisterLive(*this);
  if (config::Debug.Things) LOG("Finalizing: {}", String());
}

std::shared_ptr<Thing> NewThing(std::vector<std::shared_ptr<has::Attribute>> attrs) {
  auto t = std::make_shared<Thing>(internal::TakeUID());
  t->Add(std::move(attrs));
  Thing::born(t);
  return t;
}

void Thing::born(const std::shared_ptr<Thing>& t) {
  internal::RegisterLive(*t);
  if (config::Debug.Things) {
    LOG("NewThing: {}: {}", t->String(), text::Quote(FindName(t)->GetName("?")));
  }
}

std::int64_t ThingCount() { return thingCount.load(std::memory_order_relaxed); }

std::shared_ptr<has::Thing> ThingAt(std::uintptr_t address) {
  return internal::LookupLive(address);
}

std::string Ident(const void* address, std::string_view kind) {
  return fmt::format("{} {}", fmt::ptr(address), kind);
}

void Thing::Add(std::vector<std::shared_ptr<has::Attribute>> add) {
  // Not owned by a shared_ptr (only in tests of attributes): no parent.
  const std::shared_ptr<has::Thing> self = weak_from_this().lock();
  locks::MutexLock lock(mu);
  attrs.reserve(attrs.size() + add.size());
  for (auto& a : add) {
    a->SetParent(self);
    const SetMask sets = setsOf(*a);
    attrs.push_back({std::move(a), sets});
  }
}

void Thing::Remove(std::vector<std::shared_ptr<has::Attribute>> remove) {
  locks::MutexLock lock(mu);
  for (auto r = remove.rbegin(); r != remove.rend(); ++r) {
    for (auto e = attrs.rbegin(); e != attrs.rend(); ++e) {
      if (e->attr != *r) continue;
      e->attr->SetParent(nullptr);
      attrs.erase(std::next(e).base());
      break;
    }
  }
}

std::vector<std::shared_ptr<has::Attribute>> Thing::Attrs() const {
  std::vector<std::shared_ptr<has::Attribute>> list;
  locks::ReaderLock lock(mu);
  list.reserve(attrs.size());
  for (const auto& e : attrs) list.push_back(e.attr);
  return list;
}

std::shared_ptr<void> Thing::Find(has::Set set) const {
  const SetMask bit = Bit(set);
  locks::ReaderLock lock(mu);
  for (const auto& e : attrs) {
    if (e.sets & bit) return std::shared_ptr<void>(e.attr, e.attr->Offer(set));
  }
  return nullptr;
}

bool Thing::Collectable() const {
  const auto locate = Find(has::Set::Locate);
  return !locate || !static_cast<has::Locate*>(locate.get())->Origin();
}

// Unchecked: the copy's list is filled without its lock, which the analysis
// cannot know nobody else can take yet.
std::shared_ptr<has::Thing> Thing::Copy() const NO_THREAD_SAFETY_ANALYSIS {
  // Attribute operations run on a snapshot, without the Thing's lock: an
  // attribute may look its parent up while it works.
  // The snapshot is the copy's own list, so a copy makes one list, not two;
  // nobody else sees the new Thing before born().
  auto t = std::make_shared<Thing>(internal::TakeUID());
  {
    locks::ReaderLock lock(mu);
    // Room for the Locate a copy without one gets when it is first put somewhere.
    t->attrs.reserve(attrs.size() + 1);
    t->attrs = attrs;
  }
  // A copy offers the sets of its original (it is of the same kind).
  const std::shared_ptr<has::Thing> self = t;
  for (auto& e : t->attrs) {
    e.attr = e.attr->Copy();
    e.attr->SetParent(self);
  }
  born(t);
  return t;
}

std::vector<std::string> Thing::Dump() const {
  const auto list = Attrs();
  std::vector<std::string> lines;
  lines.push_back(
      DumpFmt("{}, collectable: {}, {} attributes:", String(), Collectable(), list.size()));
  for (const auto& a : list) {
    for (const auto& line : a->Dump()) lines.push_back(DumpFmt("{}", line));
  }
  return lines;
}

void Thing::Free() {
  // Freeing a container frees what it holds. The Frees asked for inside one
  // are queued and run here one after another, so however deeply Things are
  // nested the stack stays flat, and each freed Thing is destroyed emptied.
  if (freeing) {
    if (auto self = std::static_pointer_cast<Thing>(weak_from_this().lock())) {
      freeing->push_back(std::move(self));
      return;
    }
  }
  std::vector<std::shared_ptr<Thing>> queue;
  const bool outermost = freeing == nullptr;
  if (outermost) freeing = &queue;
  struct reset {
    bool outermost;
    ~reset() {
      if (outermost) freeing = nullptr;
    }
  } done{outermost};
  freeOne();
  while (!queue.empty()) {
    auto next = std::move(queue.back());
    queue.pop_back();
    next->freeOne();
  }
}

void Thing::freeOne() {
  std::vector<Entry> freed;
  {
    locks::MutexLock lock(mu);
    if (unique && attrs.empty()) LOG("Warning, already freed: {}", String());
    freed.swap(attrs);
  }
  for (auto& e : freed) e.attr->Free();
  // Only the first Free uncounts: a second one must not lower the count again.
  if (counted.exchange(false)) thingCount.fetch_sub(1, std::memory_order_relaxed);
}

void Thing::NotUnique() {
  unique = false;
  if (counted.exchange(false)) thingCount.fetch_sub(1, std::memory_order_relaxed);
  // An alias set answers to its Thing's UID: without one, it drops the entry
  // (a template read from a zone must not go on answering to its old UID).
  const std::shared_ptr<has::Thing> self = weak_from_this().lock();
  locks::MutexLock lock(mu);
  for (const auto& e : attrs) {
    if (e.sets & Bit(has::Set::Alias)) e.attr->SetParent(self);
  }
}

void Thing::SetOrigins() {
  const auto self = shared_from_this();
  if (auto locate = FindLocate(self); locate->Found()) locate->SetOrigin(locate->Where());
  const auto inv = FindInventory(self);
  if (!inv->Found()) return;
  const auto visit = [&inv](const std::vector<std::shared_ptr<has::Thing>>& things) {
    for (const auto& t : things) {
      if (auto locate = FindLocate(t); locate->Found()) locate->SetOrigin(inv);
      t->SetOrigins();
    }
  };
  visit(inv->Contents());
  visit(inv->Narratives());
  visit(inv->Disabled());
}

std::string Thing::UID() const {
  return unique ? std::string(internal::UIDText(uid).Get()) : std::string();
}

std::string Thing::String() const {
  return fmt::format("{} {}", Ident(static_cast<const has::Thing*>(this), "*attr.Thing"), UID());
}

void Thing::Unmarshal(int recordNumber, const recordjar::Record& record) {
  std::vector<std::shared_ptr<has::Attribute>> add;
  add.reserve(record.size());
  for (const auto& [name, raw] : record) {
    if (ignoredFields().Contains(name)) continue;
    const auto prototype = internal::Marshaler(name);
    if (!prototype) {
      if (recordNumber == -1) {
        LOG("Unknown attribute: {}", name);
      } else {
        LOG("[Record: {}] Unknown attribute: {}", recordNumber, name);
      }
      continue;
    }
    if (auto a = prototype->Unmarshal(raw)) add.push_back(std::move(a));
  }
  Add(std::move(add));
}

bool ReadsField(std::string_view name) {
  return ignoredFields().Contains(name) || internal::Marshaler(name) != nullptr;
}

recordjar::Record Thing::Marshal() const {
  recordjar::Record record;
  record["ref"] = UID();
  for (const auto& a : Attrs()) {
    auto [name, value] = a->Marshal();
    if (!name.empty()) record.insert_or_assign(std::move(name), std::move(value));
  }
  return record;
}

void AddMarshaler(std::shared_ptr<has::Attribute> prototype,
                  std::initializer_list<std::string_view> names) {
  for (auto name : names) internal::AddMarshaler(prototype, name);
}

}  // namespace attr
