#include "attr/on_action.h"

#include <algorithm>
#include <utility>

#include "attr/thing.h"
#include "config/random.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

OnAction::OnAction(std::vector<std::string> actions)
    : Attribute(Bit(has::Set::OnAction)), actions(std::move(actions)) {}

std::shared_ptr<OnAction> NewOnAction(std::vector<std::string> actions) {
  return std::make_shared<OnAction>(std::move(actions));
}

std::string OnAction::ActionText() const {
  if (actions.empty()) return {};
  return actions[static_cast<std::size_t>(
      config::Random(static_cast<std::int64_t>(actions.size())))];
}

std::shared_ptr<has::Attribute> OnAction::Copy() const { return NewOnAction(actions); }

std::vector<std::string> OnAction::Dump() const {
  std::vector<std::string> lines{
      DumpFmt("{} {} actions:", Ident(this, "*attr.OnAction"), actions.size())};
  for (std::size_t i = 0; i < actions.size(); ++i) {
    lines.push_back(DumpFmt("  #{}: {}", i, text::Quote(actions[i])));
  }
  return lines;
}

has::Field OnAction::Marshal() const {
  auto sorted = actions;
  std::sort(sorted.begin(), sorted.end());
  return {"onaction", recordjar::encode::StringList(sorted)};
}

std::shared_ptr<has::Attribute> OnAction::Unmarshal(std::string_view raw) const {
  return NewOnAction(recordjar::decode::StringList(raw));
}

void* OnAction::OfferSet(has::Set) noexcept { return static_cast<has::OnAction*>(this); }

}  // namespace attr
