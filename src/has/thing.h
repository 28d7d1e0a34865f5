// A Thing: a UID and an ordered list of attributes. Pure interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "has/attribute.h"

namespace has {

class Thing {
 public:
  virtual ~Thing() = default;

  // Appends the attributes in order, making this Thing their parent.
  virtual void Add(std::vector<std::shared_ptr<Attribute>> attrs) = 0;
  // A copy of the attribute list, in order.
  virtual std::vector<std::shared_ptr<Attribute>> Attrs() const = 0;
  // True when the Thing has no origin, so clean-up may dispose of it.
  virtual bool Collectable() const = 0;
  // A deep copy with new UIDs all the way down.
  virtual std::shared_ptr<Thing> Copy() const = 0;
  // Dump lines of the Thing and all its attributes.
  virtual std::vector<std::string> Dump() const = 0;
  // Frees every attribute and empties the Thing.
  virtual void Free() = 0;
  // Clears the UID and takes the Thing out of the count.
  virtual void NotUnique() = 0;
  // Removes those attributes (by identity), clearing their parent.
  virtual void Remove(std::vector<std::shared_ptr<Attribute>> attrs) = 0;
  // Records where the Thing and everything inside it are now as their origin.
  virtual void SetOrigins() = 0;
  // The UID; empty for a Thing made not unique.
  virtual std::string UID() const = 0;

  // The first attribute, in order, that offers `set` (as that set's
  // interface, aliasing the attribute's ownership); nullptr when none does.
  // Allocation-free.
  virtual std::shared_ptr<void> Find(Set set) const = 0;
  // "%p %T %s": address, kind and UID, for log and dump lines.
  virtual std::string String() const = 0;
};

}  // namespace has
