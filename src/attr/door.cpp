#include "attr/door.h"

#include <fmt/format.h>

#include <map>
#include <utility>

#include "attr/exits.h"
#include "attr/find.h"
#include "attr/thing.h"
#include "attr/timed.h"
#include "attr/veto.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

struct Door::State {
  Timing timing;          // reset (as after) and jitter
  bool initOpen = false;  // open in the initial state
  bool open = false;
  bool otherSide = false;  // the other side has been made (or tried)
  PendingEvent pending;    // the return to the initial state
  std::string key;         // the alias of its key; empty: no lock
  bool initLocked = false;
  bool locked = false;
};

namespace {

std::shared_ptr<Door::State> newState(bool open, Timing timing, std::string key = {},
                                      bool locked = false) {
  auto s = std::make_shared<Door::State>();
  s->timing = timing;
  s->initOpen = s->open = open;
  s->key = std::move(key);
  s->initLocked = s->locked = locked;
  return s;
}

// The script that puts a door in `s` back into its first state.
std::string_view returnScript(const Door::State& s) {
  if (s.initLocked) return "LOCK ";
  if (s.locked && !s.initOpen) return "UNLOCK ";
  return s.initOpen ? "OPEN " : "CLOSE ";
}

}  // namespace

Door::Door(has::Direction direction, std::shared_ptr<State> state)
    : Attribute(Bits({has::Set::Door, has::Set::Description, has::Set::Vetoes})),
      direction(direction),
      state(std::move(state)) {}

std::shared_ptr<Door> NewDoor(has::Direction direction, bool open, std::chrono::nanoseconds reset,
                              std::chrono::nanoseconds jitter) {
  return std::make_shared<Door>(direction, newState(open, {reset, jitter}));
}

void Door::set(bool open, bool locked) {
  if (state->open == open && state->locked == locked) return;
  state->pending.Close();
  state->open = open;
  state->locked = locked;
  const auto& t = state->timing;
  if (t.after + t.jitter == std::chrono::nanoseconds::zero()) return;
  if (open == state->initOpen && locked == state->initLocked) return;
  if (auto parent = Parent()) {
    auto input = std::string(returnScript(*state)) + parent->UID();
    state->pending.Queue(std::move(parent), std::move(input), t);
  }
}

void Door::Open() { set(true, false); }
void Door::Close() { set(false, state->locked); }
bool Door::Opened() const { return state->open; }
bool Door::Closed() const { return !state->open; }
std::string Door::Key() const { return state->key; }
bool Door::Locked() const { return state->locked; }
void Door::Lock() {
  if (!state->key.empty()) set(false, true);
}
void Door::Unlock() { set(state->open, false); }

void Door::OtherSide() {
  if (state->otherSide) return;
  const auto parent = Parent();
  if (!parent) {
    LOG("Door attribute has no parent");
    return;
  }
  const auto name = FindName(parent)->GetName("'door'");

  auto copy = parent->Copy();
  state->otherSide = true;

  // A copy that finds no place is dropped (and uncounted).
  const auto where = FindLocate(parent)->Where();
  if (!where) {
    LOG("Parent of door {} is nowhere, cannot create other side", text::Quote(name));
    return copy->Free();
  }
  const auto exits = FindExits(where->Parent());
  if (!exits->Found()) {
    LOG("Parent of door {} has no exits, cannot create other side", text::Quote(name));
    return copy->Free();
  }
  const auto to = exits->LeadsTo(direction);
  if (!to) {
    LOG("There is no exit {} for Door {} to block, cannot add other side",
        text::Quote(DirectionName(direction)), text::Quote(name));
    return copy->Free();
  }

  // This door's copy sits where this door sits in the parent's list.
  const auto mine = parent->Attrs();
  const auto theirs = copy->Attrs();
  for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
    if (mine[i].get() != static_cast<has::Attribute*>(this)) continue;
    if (auto other = std::dynamic_pointer_cast<Door>(theirs[i])) {
      other->state = state;
      other->direction = Return(direction);
    }
    break;
  }
  to->Add(copy);
  copy->SetOrigins();
  to->Enable(copy);
}

std::string Door::GetDescription() const { return state->open ? "It is open." : "It is closed."; }

std::shared_ptr<has::Veto> Door::Check(std::span<const std::string_view> words) const {
  if (state->open || words.empty()) return nullptr;
  const auto d = NormalizeDirection(words.front());
  if (!d || *d != direction) return nullptr;
  return NewVeto(words.front(), "You cannot go " + DirectionName(direction) + ", " +
                                    FindName(Parent())->GetName("something") +
                                    " is blocking your way.");
}

std::shared_ptr<has::Attribute> Door::Copy() const {
  return std::make_shared<Door>(
      direction, newState(state->initOpen, state->timing, state->key, state->initLocked));
}

std::vector<std::string> Door::Dump() const {
  std::vector<std::string> lines{
      DumpFmt("{} Exit: {}", Ident(this, "*attr.Door"), text::Quote(DirectionName(direction)))};
  if (!state) return lines;
  const auto& s = *state;
  lines.push_back(DumpFmt(
      "{}", DumpFmt("{} Reset: {} Jitter: {} Init: {} Open: {}", Ident(&s, "*attr.state"),
                    text::Quote(text::FormatDuration(s.timing.after)),
                    text::Quote(text::FormatDuration(s.timing.jitter)), s.initOpen, s.open)));
  if (!s.key.empty()) {
    lines.push_back(DumpFmt("{}", DumpFmt("Key: {} Init locked: {} Locked: {}", text::Quote(s.key),
                                          s.initLocked, s.locked)));
  }
  lines.push_back(DumpFmt("{}", DumpFmt("{}", s.pending.Ident())));
  return lines;
}

void Door::Free() {
  if (state) state->pending.Close();
  state.reset();
  Attribute::Free();
}

has::Field Door::Marshal() const {
  std::map<std::string, std::string> pairs{
      {"exit", DirectionName(direction)},
      {"reset", recordjar::encode::Duration(state->timing.after)},
      {"jitter", recordjar::encode::Duration(state->timing.jitter)},
      {"open", state->initOpen ? "TRUE" : "FALSE"},
  };
  if (!state->key.empty()) {
    pairs.emplace("key", state->key);
    pairs.emplace("locked", state->initLocked ? "TRUE" : "FALSE");
  }
  return {"door", recordjar::encode::PairList(pairs)};
}

std::shared_ptr<has::Attribute> Door::Unmarshal(std::string_view raw) const {
  auto pairs = recordjar::decode::PairList(raw);
  has::Direction d = North;
  if (auto v = TakePair(pairs, "EXIT")) d = NormalizeDirection(*v).value_or(North);
  bool open = false;
  if (auto v = TakePair(pairs, "OPEN")) open = recordjar::decode::Boolean(*v);
  Timing t;
  if (auto v = TakePair(pairs, "RESET")) t.after = recordjar::decode::Duration(*v);
  if (auto v = TakePair(pairs, "JITTER")) t.jitter = recordjar::decode::Duration(*v);
  std::string key;
  if (auto v = TakePair(pairs, "KEY")) key = std::move(*v);
  bool locked = false;
  if (auto v = TakePair(pairs, "LOCKED")) locked = recordjar::decode::Boolean(*v);
  if (locked && (key.empty() || open)) {
    LOG("Door.unmarshal: LOCKED needs a KEY and a closed door");
    locked = false;
  }
  LogUnknownPairs("Door", pairs);
  return std::make_shared<Door>(d, newState(open, t, std::move(key), locked));
}

void* Door::OfferSet(has::Set set) noexcept {
  switch (set) {
    case has::Set::Door:
      return static_cast<has::Door*>(this);
    case has::Set::Description:
      return static_cast<has::Description*>(this);
    default:
      return static_cast<has::Vetoes*>(this);
  }
}

}  // namespace attr
