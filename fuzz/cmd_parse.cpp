// Runs each line of arbitrary bytes as a player's command in a small world
// made afresh for every input: two locations joined by a door, a world
// object belonging to the far side, a collectable item and a container. The
// event pool is not running, so nothing queued ever runs. Nothing may crash
// or leak, and the Thing count must return to where it was.
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "attr/alias.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/player.h"
#include "attr/reset.h"
#include "attr/thing.h"
#include "cmd/state.h"
#include "config/settings.h"

namespace {

using namespace std::chrono_literals;

class Discard : public has::Writer {
 public:
  has::WriteResult Write(std::string_view data) override { return {data.size(), {}}; }
};

std::shared_ptr<has::Thing> item(std::string_view name, std::vector<std::string> aliases,
                                 std::vector<std::shared_ptr<has::Attribute>> more = {}) {
  auto t = attr::NewThing({attr::NewName(name), attr::NewAlias(std::move(aliases))});
  t->Add(std::move(more));
  return t;
}

void place(const std::shared_ptr<has::Thing>& thing, const std::shared_ptr<has::Thing>& where) {
  auto inv = attr::FindInventory(where);
  inv->Add(thing);
  inv->Enable(thing);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);
  config::Server.DataDir = "/nonexistent/cmd_parse";  // SAVE fails without touching the disk
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto before = attr::ThingCount();
  {
    auto hall = attr::NewThing({attr::NewName("the hall"), attr::NewAlias({"HALL"}),
                                attr::NewExits(), attr::NewInventory()});
    auto yard = attr::NewThing({attr::NewName("the yard"), attr::NewExits(), attr::NewInventory()});
    attr::FindExits(hall)->AutoLink(attr::North, attr::FindInventory(yard));
    auto player =
        attr::NewThing({attr::NewName("Ann"), attr::NewAlias({"ANN"}), attr::NewInventory(),
                        attr::NewPlayer(std::make_shared<Discard>())});
    // Set up before any lock exists that a command could take.
    place(item("a lamp", {"LAMP"}, {attr::NewReset(1min, 0s, true)}), yard);
    yard->SetOrigins();  // the lamp is the yard's: junked, it goes back there
    place(item("a box", {"BOX"}, {attr::NewInventory()}), hall);
    place(item("a coin", {"COIN"}), hall);
    auto door =
        item("a door", {"DOOR"}, {attr::NewNarrative(), attr::NewDoor(attr::North, false, 0s, 0s)});
    place(door, hall);
    attr::FindDoor(door)->OtherSide();
    place(player, hall);

    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
      const auto end = input.find('\n');
      cmd::Parse(player, input.substr(0, end));
      input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    hall->Free();
    yard->Free();
    player->Free();  // it may have quit the hall
  }
  if (attr::ThingCount() != before) std::abort();
  return 0;
}
