// What a zone author makes a Thing answer with: its own verbs, a person's
// topics and reactions, and the state a verb may leave it in. Each answer
// chooses from a fixed set of conditions and effects, so every one can be
// checked before the world is served. Pure interfaces and plain data.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"

namespace has {

class Thing;

// One effect of an answer.
struct Effect {
  enum class Kind { gone, give, open, close, lock, unlock, become, go };
  Kind kind = Kind::gone;
  std::string arg;  // GIVE: the template; door effects: the door's alias; BECOME: the state; GO:
                    // the direction
  // GIVE: the template's stored copy, linked by zone loading; empty until
  // then. Not owned: the loader keeps the copies for the life of the world.
  std::weak_ptr<Thing> proto;
};

// One verb, topic-less reaction or answer: a line, what the others see, the
// conditions that must hold and the effects that follow.
struct Response {
  std::string line;        // a verb: what the actor sees; a reaction: the person's command line
  std::string others;      // a verb: what the others see after the actor's name; may be empty
  std::string orElse;      // what the actor sees when a condition fails; may be empty
  std::string needs;       // the alias of a Thing the actor must carry; may be empty
  std::string inState;     // the state the Thing must be in; may be empty
  std::string notInState;  // the state the Thing must not be in; may be empty
  std::vector<Effect> effects;
};

// A table of answers by upper-case word: a Thing's verbs (Set::Verbs), a
// person's reactions to a word said (Set::Hears) or to a Thing given by its
// alias (Set::Given).
class Responses : public virtual Attribute {
 public:
  // The answer to `word`; nullptr when none.
  virtual const Response* Answer(std::string_view word) const = 0;
  // Every word answered, in order.
  virtual std::vector<std::string> Words() const = 0;
  // The answers, for zone loading to link the GIVE effects.
  virtual std::vector<Response*> Linkable() = 0;
};

// A person's topics: ASK <person> ABOUT <topic>, TALK TO <person>.
class Topics : public virtual Attribute {
 public:
  // The answer about the upper-case `topic`; nullopt when it has none.
  virtual std::optional<std::string> About(std::string_view topic) const = 0;
  // The default answer (TALK TO); empty when there is none.
  virtual std::string Greeting() const = 0;
  // The topics, in order, lower case, the default left out.
  virtual std::vector<std::string> Subjects() const = 0;
};

// The state a verb left a Thing in, each with its own description, until
// the Thing's reset.
class States : public virtual Attribute {
 public:
  // The current state, upper case; empty in the first state.
  virtual std::string Current() const = 0;
  // Moves to `state` (upper case; empty: the first state).
  virtual void Become(std::string_view state) = 0;
  // Every named state.
  virtual std::vector<std::string> Names() const = 0;
};

}  // namespace has
