#include "cmd/state.h"

#include <algorithm>
#include <array>

#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/hooks.h"
#include "cmd/internal/stop_words.h"
#include "text/unicode.h"

namespace cmd {
namespace {

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0, start = 0;
  bool inWord = false;
  while (i < line.size()) {
    std::size_t at = i;
    bool space = text::IsSpace(text::DecodeRune(line, i));
    if (space && inWord) words.emplace_back(line.substr(start, at - start));
    if (!space && !inWord) start = at;
    inWord = !space;
  }
  if (inWord) words.emplace_back(line.substr(start));
  return words;
}

// The runs of words after the command word (the first that is not a stop
// word), split at stop words and joining words, upper case.
std::vector<std::vector<std::string>> splitNames(const std::vector<std::string>& all) {
  const auto& stop = internal::StopWords();
  const auto& joining = internal::JoiningWords();
  std::vector<std::vector<std::string>> names;
  std::size_t i = 0;
  while (i < all.size() && stop.Contains(all[i])) ++i;
  bool fresh = true;
  for (++i; i < all.size(); ++i) {
    if (stop.Contains(all[i]) || joining.Contains(all[i])) {
      fresh = true;
      continue;
    }
    if (fresh) names.emplace_back();
    fresh = false;
    names.back().push_back(text::ToUpper(all[i]));
  }
  return names;
}

// Releases the locks an attempt took, the last taken first, however the
// attempt ends. It keeps its own list of what it locked: a handler's AddLock
// may insert into the state's list in front of locks already taken.
class heldLocks {
 public:
  explicit heldLocks(const std::vector<std::shared_ptr<has::Inventory>>& locks) {
    if (locks.size() > few.size()) {
      many.resize(locks.size());
      held = many.data();
    }
    for (const auto& l : locks) {
      l->Lock();
      held[taken++] = l.get();
    }
  }
  ~heldLocks() {
    unlock();
    while (turns > 0) held[--turns]->EndTurn();
  }
  heldLocks(const heldLocks&) = delete;
  heldLocks& operator=(const heldLocks&) = delete;

  // Takes every location's delivery turn, in lock order, and then releases
  // the locks; the turns end with this object.
  void handOff() {
    for (std::size_t i = 0; i < taken; ++i) held[i]->TakeTurn();
    turns = taken;
    unlock();
  }

 private:
  void unlock() {
    while (taken > 0) held[--taken]->Unlock();
  }

  std::array<has::Inventory*, 4> few{};  // most commands lock one or two locations
  std::vector<has::Inventory*> many;
  has::Inventory** held = few.data();
  std::size_t taken = 0;  // locks held: held[0, taken)
  std::size_t turns = 0;  // delivery turns held: held[0, turns)
};

bool isPlayer(const std::shared_ptr<has::Thing>& t, std::shared_ptr<has::Player>& player) {
  player = attr::FindPlayer(t);
  return player->Found();
}

// Who hears a command: found under its locks, told after they are released.
struct audience {
  std::shared_ptr<has::Player> actor, participant;
  // Each told location's buffer and the end of its writers in `writers`.
  std::vector<std::pair<message::Buffer*, std::size_t>> told;
  std::vector<has::Writer*> writers;
  // The told locations' players as they were under the lock: they keep every
  // writer alive, one reference for each location rather than each player.
  std::vector<std::shared_ptr<const has::PlayerList>> kept;
};

// The actor always (at least a prompt), the participant and each location's
// observers when they were told something. REQUIRES: the locks are held.
audience listeners(const state& s) {
  audience a;
  if (s.actor && !isPlayer(s.actor, a.actor)) a.actor.reset();
  if (s.participant && s.msg.Participant->Len() > 0 && !isPlayer(s.participant, a.participant)) {
    a.participant.reset();
  }
  for (const auto& loc : s.locks) {
    message::Buffer* b = s.msg.Observers.Find(loc.get());
    if (!b || b->Len() == 0) continue;
    const auto& players = *a.kept.emplace_back(loc->KeepPlayers());
    a.writers.reserve(a.writers.size() + players.size());
    for (const auto& p : players) {
      if (p.thing == s.actor || p.thing == s.participant) continue;
      a.writers.push_back(p.player.get());
    }
    a.told.emplace_back(b, a.writers.size());
  }
  return a;
}

// Delivers every buffer once, to the audience found for it.
void deliver(state& s, const audience& a) {
  if (a.actor) s.msg.Actor->Deliver(*a.actor);
  if (a.participant) s.msg.Participant->Deliver(*a.participant, s.msg.Others);
  std::size_t from = 0;
  for (const auto& [b, to] : a.told) {
    b->Deliver(std::span<has::Writer* const>(a.writers).subspan(from, to - from), s.msg.Others);
    from = to;
  }
  s.msg.Deallocate();
}

// One attempt: lock everything asked for and run the handler; when it asked
// for no further location, find who hears it, release the locks and deliver
// in the locations' turn. False means "run again". The first attempt of a
// typed command takes the player's request to confirm (state::asked).
bool attempt(state& s, bool first) {
  heldLocks held(s.locks);
  s.msg.Allocate(s.where.get(), s.locks);
  if (first && !s.scripting) {
    s.asked = std::exchange(attr::FindPlayer(s.actor)->GetSession().asked, {});
  }
  const std::size_t asked = s.locks.size();
  dispatchHandler(s);
  if (s.locks.size() != asked) return false;
  const auto heard = listeners(s);
  held.handOff();
  deliver(s, heard);
  return true;
}

}  // namespace

internal::Outcome internal::Run(const std::shared_ptr<has::Thing>& actor, std::string_view input,
                                bool scripting, bool leaving) {
  const auto hook = internal::commandHook();
  const auto started =
      hook ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
  state s(actor);
  s.tokenize(input);
  s.where = attr::FindLocate(actor)->Where();
  s.AddLock(s.where);
  s.scripting = scripting;
  s.leaving = leaving;
  for (bool first = true; !attempt(s, first); first = false) {
  }
  if (hook) {
    hook(FindHandler(s.cmd) ? std::string_view(s.cmd) : std::string_view("unknown"),
         std::chrono::steady_clock::now() - started);
  }
  return {std::move(s.cmd), s.ok, s.next};
}

state::state(std::shared_ptr<has::Thing> actor) : actor(std::move(actor)) { locks.reserve(2); }

void state::tokenize(std::string_view line) {
  input = splitWords(line);
  cmd.clear();
  words.clear();
  names.clear();
  if (input.empty()) return;
  // "hello and :waves are typed as " hello and : waves.
  if (auto& first = input.front(); first.size() > 1 && (first[0] == '"' || first[0] == ':')) {
    std::string rest = first.substr(1);
    first.resize(1);
    input.insert(input.begin() + 1, std::move(rest));
  }
  const auto all = input;
  words = RemoveStopWords(input);
  if (words.empty()) {
    cmd = "Eh?";
    return;
  }
  for (auto& w : words) w = text::ToUpper(w);
  cmd = std::move(words.front());
  words.erase(words.begin());
  input.erase(input.begin());

  names = splitNames(all);
  if (names.empty() && !words.empty()) names.push_back(words);
}

std::vector<std::string> TypedName(std::string_view shown) {
  auto names = splitNames(splitWords(std::string("X ").append(shown)));
  return names.empty() ? std::vector<std::string>{} : std::move(names.front());
}

std::vector<std::string> state::Name(std::size_t n, std::size_t of) const {
  if (of == 2 && names.size() == 1 && names[0].size() > 1) {
    if (n == 0) return {names[0].front()};
    return {names[0].begin() + 1, names[0].end()};
  }
  return n < names.size() ? names[n] : std::vector<std::string>{};
}

bool state::CanLock(const std::shared_ptr<has::Inventory>& i) const {
  if (!i) return true;
  auto outer = i->Outermost();
  return std::any_of(locks.begin(), locks.end(),
                     [&](const auto& l) { return l.get() == outer.get(); });
}

void state::AddLock(const std::shared_ptr<has::Inventory>& i) {
  if (!i || !i->Found()) return;
  auto outer = i->Outermost();
  if (CanLock(outer)) return;
  const auto id = outer->LockID();
  auto at =
      std::find_if(locks.begin(), locks.end(), [id](const auto& l) { return l->LockID() > id; });
  locks.insert(at, std::move(outer));
}

void state::script(bool actorHears, bool participantHears, bool observersHear,
                   std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (auto p : pieces) {
    if (!line.empty()) line.push_back(' ');
    line.append(p);
  }
  auto savedInput = std::move(input);
  auto savedWords = std::move(words);
  auto savedNames = std::move(names);
  auto savedCmd = std::move(cmd);
  const bool savedScripting = scripting;
  const bool actorWasSilent = actorHears ? msg.Actor->IsSilent() : msg.Actor->Silent(true);
  const bool participantWasSilent =
      participantHears ? msg.Participant->IsSilent() : msg.Participant->Silent(true);
  std::pair<message::Buffers, message::Buffers> observerModes;
  if (!observersHear) observerModes = msg.Observers.Silent(true);

  tokenize(line);
  ok = false;
  scripting = true;
  dispatchHandler(*this);

  msg.Actor->Silent(actorWasSilent);
  msg.Participant->Silent(participantWasSilent);
  if (!observersHear) {
    observerModes.first.Silent(true);
    observerModes.second.Silent(false);
  }
  input = std::move(savedInput);
  words = std::move(savedWords);
  names = std::move(savedNames);
  cmd = std::move(savedCmd);
  scripting = savedScripting;
}

std::string Parse(const std::shared_ptr<has::Thing>& actor, std::string_view input) {
  return internal::Run(actor, input, false).word;
}

std::string Script(const std::shared_ptr<has::Thing>& actor, std::string_view input) {
  return internal::Run(actor, input, true).word;
}

std::vector<std::string> RemoveStopWords(const std::vector<std::string>& words) {
  std::vector<std::string> kept;
  kept.reserve(words.size());
  const auto& stop = internal::StopWords();
  for (const auto& w : words) {
    if (!stop.Contains(w)) kept.push_back(w);
  }
  return kept;
}

}  // namespace cmd
