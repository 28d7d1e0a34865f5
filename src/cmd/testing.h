// Helpers for command tests: a small world of locations, items and players
// whose output is recorded byte for byte. Header-only; tests only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "cmd/state.h"
#include "locks/mutex.h"

namespace cmd::testing {

// Records every write a player's connection receives.
class Recorder : public has::Writer {
 public:
  has::WriteResult Write(std::string_view data) override {
    locks::MutexLock lock(mu);
    received.append(data);
    ++writes;
    return {data.size(), {}};
  }
  has::WriteResult WriteShared(const std::shared_ptr<const has::SharedText>& text,
                               std::string_view suffix, has::Drop drop, has::End end) override {
    {
      locks::MutexLock lock(mu);
      droppable = droppable || drop == has::Drop::whenBehind;
    }
    return has::Writer::WriteShared(text, suffix, drop, end);
  }
  // What was received since the last Take, and how many writes it took.
  std::string Take() {
    locks::MutexLock lock(mu);
    writes = 0;
    droppable = false;
    return std::exchange(received, {});
  }
  // Whether a write since the last Take was marked has::Drop::whenBehind.
  bool Droppable() {
    locks::MutexLock lock(mu);
    return droppable;
  }
  int Writes() {
    locks::MutexLock lock(mu);
    return writes;
  }
  void Hangup() override { hungUp = true; }
  bool HungUp() const { return hungUp.load(); }

 private:
  locks::Mutex mu;
  std::string received GUARDED_BY(mu);
  int writes GUARDED_BY(mu) = 0;
  bool droppable GUARDED_BY(mu) = false;
  std::atomic<bool> hungUp{false};
};

// The prompt a player in the game gets after every delivery.
inline constexpr std::string_view prompt = "\033[35m>";

inline const std::string green = "\033[32m", yellow = "\033[33m", red = "\033[31m",
                         reset = "\033[0m";

// What the actor receives for one message in `colour`.
inline std::string Says(std::string_view colour, std::string_view line) {
  return std::string(colour).append(line).append("\n").append(prompt);
}
// What an observer receives for one info message.
inline std::string Heard(std::string_view line) {
  return reset + "\n" + yellow + std::string(line) + "\n" + std::string(prompt);
}

struct Player {
  std::shared_ptr<attr::Thing> thing;
  std::shared_ptr<Recorder> out;
};

// A world that frees every location it made when it goes.
class World {
 public:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World() {
    for (auto& l : locations) l->Free();
  }

  std::shared_ptr<attr::Thing> Location(std::string_view name, std::string_view description = "") {
    auto l = attr::NewThing({attr::NewName(name), attr::NewExits(), attr::NewInventory()});
    if (!description.empty()) l->Add({attr::NewDescription(description)});
    locations.push_back(l);
    return l;
  }

  // Links `from` to `to` in direction `d`, and back unless `oneWay`.
  static void Link(const std::shared_ptr<has::Thing>& from, has::Direction d,
                   const std::shared_ptr<has::Thing>& to, bool oneWay = false) {
    auto exits = attr::FindExits(from);
    if (oneWay) {
      exits->Link(d, attr::FindInventory(to));
    } else {
      exits->AutoLink(d, attr::FindInventory(to));
    }
  }

  // An item named `name` answering to `aliases`, with any further attributes.
  static std::shared_ptr<attr::Thing> Item(std::string_view name, std::vector<std::string> aliases,
                                           std::vector<std::shared_ptr<has::Attribute>> more = {}) {
    auto t = attr::NewThing({attr::NewName(name), attr::NewAlias(aliases)});
    t->Add(std::move(more));
    return t;
  }

  // Puts `thing` enabled into `into` (a location or any Thing with an inventory).
  static void Place(const std::shared_ptr<has::Thing>& thing,
                    const std::shared_ptr<has::Thing>& into) {
    auto inv = attr::FindInventory(into);
    auto outer = inv->Outermost();
    outer->Lock();
    inv->Add(thing);
    inv->Enable(thing);
    outer->Unlock();
  }

  // A player named `name` (alias its name upper-cased and PLAYER) standing in
  // `where`, whose connection is `out`.
  static Player NewPlayer(std::string_view name, const std::shared_ptr<has::Thing>& where,
                          std::shared_ptr<Recorder> out = std::make_shared<Recorder>()) {
    Player p{nullptr, std::move(out)};
    std::string upper;
    for (char c : name)
      upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    p.thing = attr::NewThing({attr::NewName(name), attr::NewAlias({upper, "PLAYER"}),
                              attr::NewInventory(), attr::NewPlayer(p.out)});
    if (where) Place(p.thing, where);
    return p;
  }

 private:
  std::vector<std::shared_ptr<attr::Thing>> locations;
};

// Waits until `finished` reaches `of`; a deadlock shows as `what` that never
// all finish, and ends the test process after two minutes.
inline void AwaitOrAbort(const std::atomic<int>& finished, int of, const char* what) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
       finished.load() < of;) {
    if (std::chrono::steady_clock::now() > until) {
      std::fprintf(stderr, "deadlock: %d of %d %s finished\n", finished.load(), of, what);
      std::abort();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Runs `line` as typed by `p` and answers what `p` received.
inline std::string Type(const Player& p, std::string_view line) {
  p.out->Take();
  Parse(p.thing, line);
  return p.out->Take();
}

}  // namespace cmd::testing
