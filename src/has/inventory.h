// Inventories (Things that hold Things) and Locate (where a Thing is, and
// where the world put it). Pure interfaces.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"

namespace has {

class Name;
class Player;
class Thing;

// An enabled player in an inventory, with its Player and Name attributes as
// they were when it came in, so that listing and telling the players of a
// location takes no lookup per player. A player's Thing never loses its
// Player, nor changes its Name, while it is in play.
struct PresentPlayer {
  std::shared_ptr<Thing> thing;
  std::shared_ptr<Player> player;
  std::shared_ptr<Name> name;
};
using PlayerList = std::vector<PresentPlayer>;

// A text a command makes of the enabled items (LOOK's "who and what is
// here"), one line for each Thing of `who`, line i ending at ends[i]; kept
// with the inventory until its contents next change, so that a crowd's list
// is made once per change, not once per command.
struct ContentsText {
  std::string text;
  std::vector<const Thing*> who;  // for identity only
  std::vector<std::size_t> ends;
};

// REQUIRES for every operation but Lock, Unlock, EndTurn, LockID and Outermost: the
// caller holds the lock of Outermost(); Move needs both outermost locks.
class Inventory : public virtual Attribute {
 public:
  // Puts `thing` in, disabled, pointing its Locate here (making one if needed).
  virtual void Add(const std::shared_ptr<Thing>& thing) = 0;
  // True when a player carries this inventory, directly or through containers.
  virtual bool Carried() const = 0;
  // A copy of the enabled ordinary items, in order.
  virtual std::vector<std::shared_ptr<Thing>> Contents() const = 0;
  // The enabled ordinary items, in order, without copying; valid until the
  // inventory next changes.
  virtual std::span<const std::shared_ptr<Thing>> Items() const = 0;
  // The enabled ordinary items that are players, in their order in Items();
  // valid until the inventory next changes. Known without a lookup per Thing.
  virtual std::span<const PresentPlayer> EnabledPlayers() const = 0;
  // The same players as a list that stays as it is for whoever keeps it,
  // however the inventory changes later: a command tells them after the lock.
  virtual std::shared_ptr<const PlayerList> KeepPlayers() const = 0;
  // The text last kept with the contents; nullptr when none was, or they have
  // changed since.
  virtual std::shared_ptr<const ContentsText> KeptText() const = 0;
  virtual void KeepText(std::shared_ptr<const ContentsText> text) = 0;
  // More enabled players than Inventory.CrowdSize.
  virtual bool Crowded() const = 0;
  // Moves an enabled Thing to the disabled list; otherwise nothing.
  virtual void Disable(const std::shared_ptr<Thing>& thing) = 0;
  virtual std::vector<std::shared_ptr<Thing>> Disabled() const = 0;
  // No enabled ordinary items.
  virtual bool Empty() const = 0;
  // Moves a disabled Thing into play (narratives to the front); otherwise nothing.
  virtual void Enable(const std::shared_ptr<Thing>& thing) = 0;
  // The sentence listing the enabled ordinary items.
  virtual std::string List() const = 0;
  virtual void Lock() = 0;
  // The turn to deliver what a command said under the lock, taken before
  // Unlock and ended once it is delivered, so that the next holder's
  // messages follow. REQUIRES (TakeTurn): the lock is held.
  virtual void TakeTurn() = 0;
  virtual void EndTurn() = 0;
  // Never changes; readable without the lock.
  virtual std::uint64_t LockID() const = 0;
  // Moves an enabled Thing straight into `to`'s contents; otherwise nothing.
  virtual void Move(const std::shared_ptr<Thing>& thing, const std::shared_ptr<Inventory>& to) = 0;
  virtual std::vector<std::shared_ptr<Thing>> Narratives() const = 0;
  // The inventory at the top of the chain of inventories containing this one.
  virtual std::shared_ptr<Inventory> Outermost() = 0;
  // At least one enabled player.
  virtual bool Players() const = 0;
  // Takes a disabled Thing out; otherwise nothing.
  virtual void Remove(const std::shared_ptr<Thing>& thing) = 0;
  // The first enabled Thing, narratives first, answering to `alias`; nullptr if none.
  virtual std::shared_ptr<Thing> Search(std::string_view alias) const = 0;
  // The Thing a name of several upper-case words means, narratives first in
  // each round: the first enabled Thing answering to every word (each an
  // alias or an adjective, one at least an alias); else the first answering
  // to the first word as an alias; else the first whose adjectives hold every
  // word. nullptr if none; for one word without adjectives, as Search.
  virtual std::shared_ptr<Thing> SearchName(std::span<const std::string> words) const = 0;
  virtual void Unlock() = 0;
};

class Locate : public virtual Attribute {
 public:
  // nullptr when none.
  virtual std::shared_ptr<Inventory> Origin() const = 0;
  virtual void SetOrigin(const std::shared_ptr<Inventory>& origin) = 0;
  virtual void SetWhere(const std::shared_ptr<Inventory>& where) = 0;
  // nullptr when none.
  virtual std::shared_ptr<Inventory> Where() const = 0;
};

}  // namespace has
