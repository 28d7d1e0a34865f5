// OnAction: the texts an Action performs as commands of its Thing, one
// chosen at random each time. Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/timed.h"

namespace attr {

class OnAction final : public Attribute, public has::OnAction {
 public:
  explicit OnAction(std::vector<std::string> actions);
  OnAction(const OnAction&) = delete;
  OnAction& operator=(const OnAction&) = delete;

  // One of the texts, uniformly at random from the process-wide generator;
  // empty text when there are none.
  std::string ActionText() const override;

  std::shared_ptr<has::Attribute> Copy() const override;
  // "%p %[1]T %d actions:", then "  #%d: %q" for each text from 0.
  std::vector<std::string> Dump() const override;
  // "onaction": the texts as a string list, sorted.
  has::Field Marshal() const override;
  // A new OnAction from a string list (split at colons, trimmed, empty
  // entries dropped, sorted).
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  const std::vector<std::string> actions;
};

std::shared_ptr<OnAction> NewOnAction(std::vector<std::string> actions);

}  // namespace attr
