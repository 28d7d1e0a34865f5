// attr::Thing: a UID and an ordered list of attributes, and the operations
// that build Things from records and write them back.
//
// Thread safety: the attribute list is guarded by the Thing's own lock; the
// UID never changes and whether it counts is atomic, so UID() takes no lock
// (attributes read it inside Add and Remove). Add, Remove and NotUnique call SetParent
// under the lock (Thing before attribute, never the reverse); Copy, Dump,
// Free and Marshal call attribute operations outside it, on a snapshot, so
// an attribute may look its own parent up meanwhile.
#pragma once

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/thing.h"
#include "recordjar/recordjar.h"

namespace attr {

class Thing final : public has::Thing, public std::enable_shared_from_this<Thing> {
 public:
  // Unique and counted, with the UID numbered `uid` (internal/uid.h). Use
  // NewThing, which also enters the Thing in the table of live Things.
  explicit Thing(std::uint64_t uid);
  ~Thing() override;
  Thing(const Thing&) = delete;
  Thing& operator=(const Thing&) = delete;

  void Add(std::vector<std::shared_ptr<has::Attribute>> attrs) override;
  std::vector<std::shared_ptr<has::Attribute>> Attrs() const override;
  bool Collectable() const override;
  std::shared_ptr<has::Thing> Copy() const override;
  std::vector<std::string> Dump() const override;
  void Free() override;
  void NotUnique() override;
  void Remove(std::vector<std::shared_ptr<has::Attribute>> attrs) override;
  void SetOrigins() override;
  std::string UID() const override;
  std::shared_ptr<void> Find(has::Set set) const override;
  std::string String() const override;

  // Adds the attributes the record's fields describe. Ignored fields are
  // skipped; unknown ones are logged with `recordNumber` (-1: none).
  void Unmarshal(int recordNumber, const recordjar::Record& record);
  // The record that stores the Thing: "ref" and every stored attribute.
  recordjar::Record Marshal() const;

 private:
  // Free of this Thing alone: the Frees it asks for are queued by Free.
  void freeOne();
  friend std::shared_ptr<Thing> NewThing(std::vector<std::shared_ptr<has::Attribute>>);
  // Enters a new Thing, its attributes added, in the table of live Things
  // and logs it when Debug.Things is on.
  static void born(const std::shared_ptr<Thing>& t);

  const std::uint64_t uid;    // the number of the UID, written out by UID()
  std::atomic<bool> unique;   // UID() answers uid; NotUnique clears it
  std::atomic<bool> counted;  // in ThingCount; NotUnique and the first Free clear it
  // An attribute and the sets it offers, asked once in Add, so that Find
  // calls Offer only on the attribute it returns.
  struct Entry {
    std::shared_ptr<has::Attribute> attr;
    SetMask sets;
  };
  mutable internal::RWLock mu;
  std::vector<Entry> attrs GUARDED_BY(mu);  // in the order added
};

// A new unique Thing (next UID, counted) holding `attrs` in order.
std::shared_ptr<Thing> NewThing(std::vector<std::shared_ptr<has::Attribute>> attrs = {});

// The number of unique Things alive.
std::int64_t ThingCount();

// Enters `prototype` (a null object whose Unmarshal builds the attribute) in
// the field registry under each upper-cased name; a later entry replaces.
void AddMarshaler(std::shared_ptr<has::Attribute> prototype,
                  std::initializer_list<std::string_view> names);
// Registers every attribute kind. Called once at start-up, before loading.
void RegisterMarshalers();
// Whether Thing::Unmarshal takes the field `name` (upper case) instead of
// logging it as unknown: a registered attribute's, or one that zone loading
// and the player file read themselves.
bool ReadsField(std::string_view name);

// Two spaces and the formatted values: every dump line is made with it.
template <typename... Args>
std::string DumpFmt(fmt::format_string<Args...> format, Args&&... args) {
  return "  " + fmt::format(format, std::forward<Args>(args)...);
}

// "0x7f... *attr.Kind": the "%p %[1]T" prefix of dump lines.
std::string Ident(const void* address, std::string_view kind);

// The live Thing at `address` (as printed by String); nullptr when no Thing
// lives there. Never dereferences `address`.
std::shared_ptr<has::Thing> ThingAt(std::uintptr_t address);

}  // namespace attr
