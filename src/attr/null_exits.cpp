// The null Exits: no links, but the direction vocabulary works as for a
// real one (it uses no state of the receiver).
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/internal/null.h"

namespace attr {
namespace {

class NullExits final : public internal::Null<has::Exits, has::Set::Exits> {
 public:
  void AutoLink(has::Direction, const std::shared_ptr<has::Inventory>&) override {}
  void AutoUnlink(has::Direction) override {}
  std::shared_ptr<has::Inventory> LeadsTo(has::Direction) const override { return nullptr; }
  void Link(has::Direction, const std::shared_ptr<has::Inventory>&) override {}
  std::string List() const override { return "You can see no immediate exits from here."; }
  std::optional<has::Direction> NormalizeDirection(std::string_view word) const override {
    return attr::NormalizeDirection(word);
  }
  std::vector<std::shared_ptr<has::Inventory>> Surrounding() const override { return {}; }
  std::string ToName(has::Direction d) const override { return DirectionName(d); }
  void Unlink(has::Direction) override {}
  std::vector<std::vector<std::shared_ptr<has::Inventory>>> Within(
      int moves, const std::shared_ptr<has::Inventory>& from) const override {
    return attr::Within(moves, from);
  }
};

}  // namespace

std::shared_ptr<has::Exits> null::Exits() { return internal::SharedNull<NullExits>(); }

}  // namespace attr
