// Vetoes: Things forbidding commands with messages of their own. Pure interfaces.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"

namespace has {

// The answer of a veto check; not an attribute.
class Veto {
 public:
  virtual ~Veto() = default;
  // The vetoed command word, upper case.
  virtual std::string Command() const = 0;
  virtual std::vector<std::string> Dump() const = 0;
  // What the player is told instead.
  virtual std::string Message() const = 0;
};

class Vetoes : public virtual Attribute {
 public:
  // The veto of the first of `words` that has one; nullptr when none does.
  virtual std::shared_ptr<Veto> Check(std::span<const std::string_view> words) const = 0;

  std::shared_ptr<Veto> Check(std::initializer_list<std::string_view> words) const {
    return Check(std::span<const std::string_view>(words.begin(), words.size()));
  }
};

}  // namespace has
