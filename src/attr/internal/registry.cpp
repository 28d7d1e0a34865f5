#include "attr/internal/registry.h"

#include <map>

#include "attr/internal/rwlock.h"
#include "locks/mutex.h"
#include "text/unicode.h"

namespace attr::internal {
namespace {

struct Registry {
  RWLock mu;  // read for every field of every record loaded: one atomic word
  std::map<std::string, std::shared_ptr<has::Attribute>, std::less<>> marshalers GUARDED_BY(mu);
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void AddMarshaler(std::shared_ptr<has::Attribute> prototype, std::string_view name) {
  auto& r = registry();
  locks::MutexLock lock(r.mu);
  r.marshalers.insert_or_assign(text::ToUpper(name), std::move(prototype));
}

std::shared_ptr<has::Attribute> Marshaler(std::string_view name) {
  auto& r = registry();
  locks::ReaderLock lock(r.mu);
  auto it = r.marshalers.find(name);
  return it == r.marshalers.end() ? nullptr : it->second;
}

}  // namespace attr::internal
