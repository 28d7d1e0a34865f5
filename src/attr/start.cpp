#include "attr/start.h"

#include <algorithm>

#include "attr/find.h"
#include "attr/thing.h"
#include "config/random.h"
#include "locks/mutex.h"

namespace attr {
namespace {

// Every live, unfreed Start in order of making. A Start leaves it when freed
// or destroyed, so Pick never names a location that no longer exists.
locks::Mutex registryMu;
std::vector<const Start*> registry GUARDED_BY(registryMu);

void enter(const Start* start) {
  locks::MutexLock lock(registryMu);
  registry.push_back(start);
}

void leave(const Start* start) {
  locks::MutexLock lock(registryMu);
  std::erase(registry, start);
}

}  // namespace

Start::Start(bool null) : Attribute(Bit(has::Set::Start), null) {}

Start::~Start() { leave(this); }

std::shared_ptr<has::Attribute> Start::Copy() const {
  if (!Found()) return std::make_shared<Start>(true);
  return NewStart();
}

std::vector<std::string> Start::Dump() const { return {DumpFmt("{}", Ident(this, "*attr.Start"))}; }

void Start::Free() {
  if (Found()) leave(this);
  Attribute::Free();
}

has::Field Start::Marshal() const { return {"start", ""}; }

std::shared_ptr<has::Attribute> Start::Unmarshal(std::string_view) const { return NewStart(); }

std::shared_ptr<has::Inventory> Start::Pick() const { return PickStart(); }

void* Start::OfferSet(has::Set) noexcept { return static_cast<has::Start*>(this); }

std::shared_ptr<Start> NewStart() {
  auto start = std::make_shared<Start>(false);
  enter(start.get());
  return start;
}

std::shared_ptr<has::Inventory> PickStart() {
  std::shared_ptr<has::Thing> where;
  {
    // The lock also keeps the chosen Start from being destroyed meanwhile.
    locks::MutexLock lock(registryMu);
    if (registry.empty()) return nullptr;
    where = registry[config::Random(static_cast<std::int64_t>(registry.size()))]->Parent();
  }
  if (!where) return nullptr;
  return FindInventory(where);
}

}  // namespace attr
