// States (field "states"): the states a Thing's verbs may leave it in, each
// with the description it shows in that state, such as
// `LIT→It burns with a small, steady flame.`. A Thing starts in its first
// state, which has no description of its own, and returns to it with its
// reset (and when copied).
//
// Thread safety: the current state is guarded by the lock of the outermost
// location that holds the Thing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/naming.h"
#include "has/responses.h"

namespace attr {

class States final : public Attribute, public has::States, public has::Description {
 public:
  // `descriptions` by upper-case state; `null` marks the prototype.
  explicit States(std::map<std::string, std::string, std::less<>> descriptions, bool null = false);
  States(const States&) = delete;
  States& operator=(const States&) = delete;

  std::string Current() const override { return current; }
  // A state without a description is the first state.
  void Become(std::string_view state) override;
  std::vector<std::string> Names() const override;
  // The current state's description; empty in the first state.
  std::string GetDescription() const override;

  // In the first state.
  std::shared_ptr<has::Attribute> Copy() const override;
  std::vector<std::string> Dump() const override;
  has::Field Marshal() const override;
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  std::map<std::string, std::string, std::less<>> descriptions;
  std::string current;  // empty: the first state
};

namespace null {
std::shared_ptr<has::States> States();
}  // namespace null

}  // namespace attr
