#include "attr/action.h"

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"

namespace attr {

Action::Action(Timing timing) : Attribute(Bit(has::Set::Action)), timing(timing) {}

std::shared_ptr<Action> NewAction(std::chrono::nanoseconds after, std::chrono::nanoseconds jitter) {
  return std::make_shared<Action>(Timing{after, jitter});
}

void Action::Abort() { pending.Close(); }

void Action::DoAction() {
  pending.Close();
  auto parent = Parent();
  if (!parent) return;
  auto text = FindOnAction(parent)->ActionText();
  if (text.empty()) return;  // no OnAction, or one without texts
  pending.Queue(std::move(parent), "$ACTION " + text, timing);
}

std::shared_ptr<has::Attribute> Action::Copy() const { return std::make_shared<Action>(timing); }

std::vector<std::string> Action::Dump() const {
  return DumpTimed(Ident(this, "*attr.Action"), timing, pending);
}

void Action::Free() {
  pending.Close();
  Attribute::Free();
}

has::Field Action::Marshal() const {
  return {"action", recordjar::encode::PairList(TimingPairs(timing))};
}

std::shared_ptr<has::Attribute> Action::Unmarshal(std::string_view raw) const {
  auto pairs = recordjar::decode::PairList(raw);
  const auto t = TakeTiming(pairs);
  LogUnknownPairs("Action", pairs);
  return std::make_shared<Action>(t);
}

void* Action::OfferSet(has::Set) noexcept { return static_cast<has::Action*>(this); }

}  // namespace attr
