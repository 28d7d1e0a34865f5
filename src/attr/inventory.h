// attr::Inventory: the attribute that lets a Thing hold other Things, in
// three groups (narratives, items, disabled), with the location lock.
//
// Thread safety: not locked internally. All state but `lock` is guarded by
// the lock of the outermost inventory (Outermost()); callers hold it, and
// Move needs the outermost locks of both inventories. Lock order: ascending
// LockID(); never lock an inventory already held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/lock.h"
#include "has/inventory.h"
#include "has/naming.h"
#include "has/player.h"
#include "has/thing.h"

namespace attr {

class Inventory final : public Attribute,
                        public has::Inventory,
                        public std::enable_shared_from_this<Inventory> {
 public:
  // Made only through NewInventory (the inventory hands out references to
  // itself).
  Inventory();
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  // Puts `thing` in, disabled, and points its Locate here (adding a Locate
  // when it has none). REQUIRES: Outermost() is locked.
  void Add(const std::shared_ptr<has::Thing>& thing) override;
  // Moves a disabled `thing` into play: a narrative to the front, an item to
  // the end. Anything else: nothing. REQUIRES: Outermost() is locked.
  void Enable(const std::shared_ptr<has::Thing>& thing) override;
  // Moves an enabled `thing` to the disabled list; otherwise nothing.
  // REQUIRES: Outermost() is locked.
  void Disable(const std::shared_ptr<has::Thing>& thing) override;
  // Takes a disabled `thing` out (its Locate is left alone); otherwise
  // nothing. REQUIRES: Outermost() is locked.
  void Remove(const std::shared_ptr<has::Thing>& thing) override;
  // Moves an enabled `thing` straight into `to`'s contents, narratives to
  // the front; otherwise nothing. Shrinks this contents list when its spare
  // capacity reaches its length plus Inventory.Compact.
  // REQUIRES: the outermost inventories of this and `to` are locked.
  void Move(const std::shared_ptr<has::Thing>& thing,
            const std::shared_ptr<has::Inventory>& to) override;

  // The first enabled Thing, narratives first, answering to the upper-case
  // `alias`; nullptr when none does. REQUIRES: Outermost() is locked.
  std::shared_ptr<has::Thing> Search(std::string_view alias) const override;
  std::shared_ptr<has::Thing> SearchName(std::span<const std::string> words) const override;
  // Copies of the groups, in order. REQUIRES: Outermost() is locked.
  std::vector<std::shared_ptr<has::Thing>> Contents() const override;
  std::vector<std::shared_ptr<has::Thing>> Narratives() const override;
  std::vector<std::shared_ptr<has::Thing>> Disabled() const override;
  // Views of the enabled items and of the enabled players. REQUIRES:
  // Outermost() is locked while the view is used.
  std::span<const std::shared_ptr<has::Thing>> Items() const override;
  std::span<const has::PresentPlayer> EnabledPlayers() const override { return players; }
  // Made at the first call after a change (REQUIRES for these three:
  // Outermost() is locked).
  std::shared_ptr<const has::PlayerList> KeepPlayers() const override;
  std::shared_ptr<const has::ContentsText> KeptText() const override { return keptText; }
  void KeepText(std::shared_ptr<const has::ContentsText> text) override {
    keptText = std::move(text);
  }
  // REQUIRES: Outermost() is locked (for these three and List).
  bool Empty() const override;
  bool Players() const override;
  bool Crowded() const override;
  // "It contains NAME.", "It contains:" and one "\n  NAME" per item, "It is
  // empty.", or empty text for an empty narrative.
  std::string List() const override;

  // True when a player carries this inventory, directly or through
  // containers. Reads only parents and Locates: no location lock needed.
  bool Carried() const override;
  // The inventory at the top of the chain containing this one (itself for a
  // location). Called before locking, to find the lock to take.
  std::shared_ptr<has::Inventory> Outermost() override;

  void Lock() override ACQUIRE(lock) { lock.Lock(); }
  void Unlock() override RELEASE(lock) { lock.Unlock(); }
  void TakeTurn() override REQUIRES(lock) { lock.TakeTurn(); }
  void EndTurn() override { lock.EndTurn(); }
  std::uint64_t LockID() const override { return lock.LockID(); }

  // A new inventory (new lock ID) holding copies of every Thing, enabled
  // ones enabled: the copy's narratives stand in reverse order.
  // REQUIRES: Outermost() is locked.
  std::shared_ptr<has::Attribute> Copy() const override;
  // The header line, then the dump of every enabled and disabled Thing.
  std::vector<std::string> Dump() const override;
  // Frees every Thing inside, then clears the parent.
  void Free() override;
  // "inventory": the UIDs of the enabled Things (disabled ones are not kept).
  has::Field Marshal() const override;
  // A new, empty inventory; loading resolves and adds the references.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

  // The storage reserved for the enabled and the disabled Things, for
  // memory checks.
  std::size_t ContentsCapacity() const { return contents.capacity(); }
  std::size_t DisabledCapacity() const { return disabled.capacity(); }

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  std::size_t playerCount() const { return players.size() + narrativePlayers; }
  void addPlayer(const std::shared_ptr<has::Thing>& thing, std::shared_ptr<has::Player> player,
                 bool narrative);
  void dropPlayer(const std::shared_ptr<has::Thing>& thing, bool narrative);
  // The enabled items have changed: what was kept of them is stale.
  void changed() {
    keptPlayers.reset();
    keptText.reset();
  }

  friend std::shared_ptr<Inventory> NewInventory(const std::vector<std::shared_ptr<has::Thing>>&);

  std::vector<std::shared_ptr<has::Thing>> contents;  // enabled: narratives first, then items
  std::size_t split = 0;                              // the narratives at the front of contents
  std::vector<std::shared_ptr<has::Thing>> disabled;  // here, but out of play
  // The enabled items with a Player, in their order in contents, with their
  // Player and Name, so the players are known and told without a lookup per
  // Thing; and the narratives with a Player, only counted.
  std::vector<has::PresentPlayer> players;
  std::size_t narrativePlayers = 0;
  // Copies of players and a text made of the items, kept until they change.
  mutable std::shared_ptr<const has::PlayerList> keptPlayers;
  std::shared_ptr<const has::ContentsText> keptText;
  internal::BRL lock;  // its LockID() never changes
};

// A new, unlocked inventory with the next lock ID, holding `things` enabled.
std::shared_ptr<Inventory> NewInventory(
    const std::vector<std::shared_ptr<has::Thing>>& things = {});

// NewInventory of the given Things.
template <typename... Things>
std::shared_ptr<Inventory> NewInventory(std::shared_ptr<Things>... things) {
  return NewInventory(std::vector<std::shared_ptr<has::Thing>>{std::move(things)...});
}

}  // namespace attr
