#include "attr/reset.h"

#include <fmt/format.h>

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"

namespace attr {

Reset::Reset(Timing timing, bool spawn)
    : Attribute(Bit(has::Set::Reset)), timing(timing), spawn(spawn) {}

std::shared_ptr<Reset> NewReset(std::chrono::nanoseconds after, std::chrono::nanoseconds jitter,
                                bool spawn) {
  return std::make_shared<Reset>(Timing{after, jitter}, spawn);
}

void Reset::Abort() { pending.Close(); }

void Reset::DoReset() {
  if (auto parent = Parent()) pending.Queue(std::move(parent), "$RESET", timing);
}

std::shared_ptr<has::Thing> Reset::Spawn() {
  if (!spawn) return nullptr;
  const auto original = Parent();
  if (!original) return nullptr;
  const auto origin = FindLocate(original)->Origin();
  if (!origin) return nullptr;

  auto copy = original->Copy();
  copy->SetOrigins();
  origin->Disable(original);
  DoReset();

  if (auto r = FindReset(copy); r->Found()) {
    copy->Remove({r});
    r->Free();
  }
  const auto locate = FindLocate(copy);
  locate->SetOrigin(nullptr);
  if (auto where = locate->Where()) {
    where->Add(copy);
    where->Enable(copy);
  }
  return copy;
}

std::shared_ptr<has::Attribute> Reset::Copy() const {
  return std::make_shared<Reset>(timing, spawn);
}

std::vector<std::string> Reset::Dump() const {
  return DumpTimed(Ident(this, "*attr.Reset"), timing, pending, fmt::format(" Spawn: {}", spawn));
}

void Reset::Free() {
  pending.Close();
  Attribute::Free();
}

has::Field Reset::Marshal() const {
  auto pairs = TimingPairs(timing);
  pairs["spawn"] = spawn ? "TRUE" : "FALSE";
  return {"reset", recordjar::encode::PairList(pairs)};
}

std::shared_ptr<has::Attribute> Reset::Unmarshal(std::string_view raw) const {
  auto pairs = recordjar::decode::PairList(raw);
  const auto t = TakeTiming(pairs);
  const auto s = TakePair(pairs, "SPAWN");
  LogUnknownPairs("Reset", pairs);
  return std::make_shared<Reset>(t, s && recordjar::decode::Boolean(*s));
}

void* Reset::OfferSet(has::Set) noexcept { return static_cast<has::Reset*>(this); }

}  // namespace attr
