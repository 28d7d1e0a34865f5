// The operations every attribute offers, and the names of the operation sets
// an attribute may belong to. Pure interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace has {

class Thing;

// The operation sets. An attribute belongs to every set whose operations it
// offers; lookups ask for a set, never for a concrete attribute kind.
enum class Set : std::uint8_t {
  Action,
  Adjectives,
  Alias,
  Cleanup,
  Description,
  Door,
  Exits,
  Gender,
  Given,
  Hears,
  Inventory,
  Locate,
  Name,
  Narrative,
  OnAction,
  OnCleanup,
  OnReset,
  Player,
  Reset,
  Start,
  States,
  Topics,
  Verbs,
  Vetoes,
  Writing,
};

// A record field: its name and raw value. An empty name means "not stored".
using Field = std::pair<std::string, std::string>;

class Attribute {
 public:
  virtual ~Attribute() = default;

  // A new, independent attribute of the same kind and settings, without a
  // parent; a null object copies to a null object.
  virtual std::shared_ptr<Attribute> Copy() const = 0;
  // Lines describing the attribute for the operator's dump.
  virtual std::vector<std::string> Dump() const = 0;
  // True for a real attribute, false for a null object.
  virtual bool Found() const = 0;
  // Releases what the attribute holds (contents, pending events, links) and
  // clears its parent.
  virtual void Free() = 0;
  // The record field that stores this attribute.
  virtual Field Marshal() const = 0;
  // The Thing holding the attribute; nullptr when none.
  virtual std::shared_ptr<Thing> Parent() const = 0;
  // Called only by a Thing's Add and Remove.
  virtual void SetParent(const std::shared_ptr<Thing>& parent) = 0;
  // Builds a new attribute of this kind from a field value; called on the
  // registered prototype. nullptr means there is nothing to add.
  virtual std::shared_ptr<Attribute> Unmarshal(std::string_view raw) const = 0;

  // This attribute as the interface of `set`, or nullptr when it does not
  // offer that set. Cheap and lock-free: lookups call it on the hot path.
  virtual void* Offer(Set set) noexcept = 0;
};

}  // namespace has
