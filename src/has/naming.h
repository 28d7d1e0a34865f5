// Naming and descriptive operation sets. Pure interfaces.
//
// C++ reserves a member named after its class for constructors, so the
// operations that share their set's name carry a "Get" prefix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"

namespace has {

class Name : public virtual Attribute {
 public:
  // The name; `preset` when there is none or this is the null object.
  virtual std::string GetName(std::string_view preset) const = 0;
  // The same without a copy, for text built at once: valid while this Name
  // lives, or while `preset` does when it answers that.
  virtual std::string_view NameView(std::string_view preset) const = 0;
};

class Alias : public virtual Attribute {
 public:
  // Every alias including the UID entry, in no particular order.
  virtual std::vector<std::string> Aliases() const = 0;
  // Exact comparison; callers pass upper-case words.
  virtual bool HasAlias(std::string_view word) const = 0;
};

// Words that describe a Thing without naming it ("POCKET" of a pocket
// compass): they narrow a name a player types but do not make one alone
// while some Thing answers to the word as an alias.
class Adjectives : public virtual Attribute {
 public:
  // Every adjective, upper case, sorted.
  virtual std::vector<std::string> GetAdjectives() const = 0;
  // Exact comparison; callers pass upper-case words.
  virtual bool HasAdjective(std::string_view word) const = 0;
};

class Description : public virtual Attribute {
 public:
  virtual std::string GetDescription() const = 0;
};

class Writing : public virtual Attribute {
 public:
  // The written text; empty for the null object.
  virtual std::string GetWriting() const = 0;
};

class Narrative : public virtual Attribute {
 public:
  // A marker: its presence makes a Thing part of the scenery.
  virtual void ImplementsNarrative() const = 0;
};

class Gender : public virtual Attribute {
 public:
  // "It", "Male" or "Female"; "It" for the null object.
  virtual std::string GetGender() const = 0;
};

}  // namespace has
