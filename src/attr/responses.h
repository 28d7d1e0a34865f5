// Responses: a Thing's own verbs (field "verbs"), a person's reactions to a
// word said (field "hears") and to a Thing given (field "given"). Each entry
// is a word and an answer whose parts are separated by bars:
//
//   RING→You haul on the rope. | hauls on the bell rope. | NEEDS TAPER | BECOME RUNG
//
// A verb's first part is what the actor sees and its second, unless it is a
// condition or an effect, what the others see after the actor's name; a reaction's first part is
// the command line the person runs. Then conditions (NEEDS <alias>, IF <state>, UNLESS <state>,
// ELSE <text>) and at most four effects (GONE, GIVE <template>, OPEN, CLOSE,
// LOCK or UNLOCK <door>, BECOME <state>, GO <direction>).
//
// Thread safety: the answers never change once zone loading has linked them;
// reading needs no lock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/responses.h"

namespace attr {

// The most effects one answer may have.
inline constexpr std::size_t maxEffects = 4;

// Reads one answer; `reaction` says whether its first part is a command
// line (no others' part). Any problem is described in `problem` (the answer
// is then unusable).
has::Response ParseResponse(std::string_view text, bool reaction, std::string& problem);

class Responses final : public Attribute, public has::Responses {
 public:
  using Table = std::map<std::string, has::Response, std::less<>>;
  // `set` is Verbs, Hears or Given; `raw` keeps each entry as written.
  Responses(has::Set set, std::shared_ptr<Table> table, std::map<std::string, std::string> raw,
            bool null = false);
  Responses(const Responses&) = delete;
  Responses& operator=(const Responses&) = delete;

  const has::Response* Answer(std::string_view word) const override;
  std::vector<std::string> Words() const override;
  std::vector<has::Response*> Linkable() override;

  // Shares the answers: they are the same for every copy.
  std::shared_ptr<has::Attribute> Copy() const override;
  std::vector<std::string> Dump() const override;
  has::Field Marshal() const override;
  // Every entry that reads becomes an answer; an entry that does not is
  // logged ("Verbs: RING: ...") and dropped.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  has::Set set;
  std::shared_ptr<Table> table;  // shared with the copies
  std::map<std::string, std::string> raw;
};

// The field name of each set, as registered: "verbs", "hears", "given".
std::string_view ResponsesField(has::Set set);

namespace null {
std::shared_ptr<has::Responses> Responses(has::Set set);
}  // namespace null

}  // namespace attr
