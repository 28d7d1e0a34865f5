#include "attr/cleanup.h"

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"

namespace attr {

Cleanup::Cleanup(Timing timing) : Attribute(Bit(has::Set::Cleanup)), timing(timing) {}

std::shared_ptr<Cleanup> NewCleanup(std::chrono::nanoseconds after,
                                    std::chrono::nanoseconds jitter) {
  return std::make_shared<Cleanup>(Timing{after, jitter});
}

void Cleanup::Abort() {
  if (auto parent = Parent()) {
    for (const auto& t : FindInventory(parent)->Contents()) FindCleanup(t)->Abort();
  }
  pending.Close();
}

bool Cleanup::Active() const {
  if (pending.Pending()) return true;
  const auto where = FindLocate(Parent())->Where();
  if (!where) return false;
  return FindCleanup(where->Parent())->Active();
}

void Cleanup::DoCleanup() {
  Abort();
  if (Active()) return;
  auto parent = Parent();
  if (!parent) return;
  auto input = "$CLEANUP " + parent->UID();
  pending.Queue(std::move(parent), std::move(input), timing);
}

std::shared_ptr<has::Attribute> Cleanup::Copy() const { return std::make_shared<Cleanup>(timing); }

std::vector<std::string> Cleanup::Dump() const {
  return DumpTimed(Ident(this, "*attr.Cleanup"), timing, pending);
}

void Cleanup::Free() {
  pending.Close();
  Attribute::Free();
}

has::Field Cleanup::Marshal() const {
  return {"cleanup", recordjar::encode::PairList(TimingPairs(timing))};
}

std::shared_ptr<has::Attribute> Cleanup::Unmarshal(std::string_view raw) const {
  auto pairs = recordjar::decode::PairList(raw);
  const auto t = TakeTiming(pairs);
  LogUnknownPairs("Cleanup", pairs);
  return std::make_shared<Cleanup>(t);
}

void* Cleanup::OfferSet(has::Set) noexcept { return static_cast<has::Cleanup*>(this); }

}  // namespace attr
