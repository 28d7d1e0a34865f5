#include "attr/timed.h"

#include <utility>

#include "attr/thing.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

void PendingEvent::Queue(std::shared_ptr<has::Thing> thing, std::string input, Timing timing) {
  Close();
  cancel = event::Queue(std::move(thing), std::move(input), timing.after, timing.jitter);
}

void PendingEvent::Close() {
  if (!cancel) return;
  cancel->Close();
  cancel.reset();
}

std::string PendingEvent::Ident() const {
  return attr::Ident(cancel ? &*cancel : nullptr, "event.Cancel");
}

std::optional<std::string> TakePair(Pairs& pairs, std::string_view key) {
  auto it = pairs.find(std::string(key));
  if (it == pairs.end()) return std::nullopt;
  auto value = std::move(it->second);
  pairs.erase(it);
  return value;
}

Timing TakeTiming(Pairs& pairs) {
  Timing t;
  if (auto v = TakePair(pairs, "AFTER")) t.after = recordjar::decode::Duration(*v);
  if (auto v = TakePair(pairs, "JITTER")) t.jitter = recordjar::decode::Duration(*v);
  return t;
}

void LogUnknownPairs(std::string_view kind, const Pairs& pairs) {
  for (const auto& [key, value] : pairs) {
    LOG("{}.unmarshal unknown attribute: {}: {}", kind, text::Quote(key), text::Quote(value));
  }
}

Pairs TimingPairs(const Timing& timing) {
  return {{"after", recordjar::encode::Duration(timing.after)},
          {"jitter", recordjar::encode::Duration(timing.jitter)}};
}

std::vector<std::string> DumpTimed(std::string_view ident, const Timing& timing,
                                   const PendingEvent& pending, std::string_view tail) {
  return {DumpFmt("{} After: {} Jitter: {}{}", ident, text::FormatDuration(timing.after),
                  text::FormatDuration(timing.jitter), tail),
          DumpFmt("  {}", pending.Ident())};
}

}  // namespace attr
