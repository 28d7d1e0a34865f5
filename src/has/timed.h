// Timed behaviours (actions, clean-ups, resets) and their texts. Pure interfaces.
//
// C++ reserves a member named after its class for constructors, so the
// operation that starts each behaviour carries a "Do" prefix.
#pragma once

#include <memory>
#include <string>

#include "has/attribute.h"

namespace has {

class Thing;

class Action : public virtual Attribute {
 public:
  virtual void Abort() = 0;
  // Queues the next action (replacing a pending one).
  virtual void DoAction() = 0;
};

class Cleanup : public virtual Attribute {
 public:
  virtual void Abort() = 0;
  virtual bool Active() const = 0;
  virtual void DoCleanup() = 0;
};

class Reset : public virtual Attribute {
 public:
  virtual void Abort() = 0;
  virtual void DoReset() = 0;
  // A copy to hand out when this Thing spawns; nullptr when it does not.
  virtual std::shared_ptr<Thing> Spawn() = 0;
};

class OnAction : public virtual Attribute {
 public:
  virtual std::string ActionText() const = 0;
};

class OnCleanup : public virtual Attribute {
 public:
  virtual std::string CleanupText() const = 0;
};

class OnReset : public virtual Attribute {
 public:
  virtual std::string ResetText() const = 0;
};

}  // namespace has
