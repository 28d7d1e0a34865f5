#include "players/file.h"

#include <set>
#include <sstream>
#include <vector>

#include "attr/find.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "zones/zones.h"

namespace players {
namespace {

recordjar::Record marshal(const std::shared_ptr<has::Thing>& thing) {
  if (auto* t = dynamic_cast<attr::Thing*>(thing.get())) return t->Marshal();
  return {{"ref", thing->UID()}};
}

// Appends `thing`'s record and those of its collectable contents.
void collect(recordjar::Jar& jar, const std::shared_ptr<has::Thing>& thing) {
  jar.push_back(marshal(thing));
  for (const auto& item : attr::FindInventory(thing)->Contents()) {
    if (item->Collectable()) collect(jar, item);
  }
}

// Makes every inventory field name only Things that have a record here.
void fixInventory(recordjar::Jar& jar) {
  std::set<std::string> refs;
  for (const auto& r : jar) {
    if (auto it = r.find("ref"); it != r.end()) refs.insert(recordjar::decode::Keyword(it->second));
  }
  for (auto& r : jar) {
    auto it = r.find("inventory");
    if (it == r.end()) continue;
    std::vector<std::string> kept;
    for (auto& ref : recordjar::decode::KeywordList(it->second)) {
      if (refs.count(ref)) kept.push_back(std::move(ref));
    }
    it->second = recordjar::encode::KeywordList(kept);
  }
}

}  // namespace

std::optional<PlayerFile> Compose(const std::shared_ptr<has::Thing>& actor,
                                  const has::Inventory* where) {
  auto player = attr::FindPlayer(actor);
  if (!player->Found()) return std::nullopt;
  recordjar::Jar jar;
  jar.push_back(player->GetAccount().Marshal());
  // Where the character stands and a colour setting that is not the default
  // go with the account; a file without them reads as a start and colours.
  if (const auto place = zones::PlaceRef(where); config::Login.Resume && !place.empty()) {
    jar.front()["location"] = recordjar::encode::String(place);
  }
  if (!player->Colour()) jar.front()["colour"] = "OFF";
  if (player->ScreenReader() != config::Players.ScreenReader) {
    jar.front()["screenreader"] = player->ScreenReader() ? "ON" : "OFF";
  }
  collect(jar, actor);
  fixInventory(jar);
  std::ostringstream text;
  jar.Write(text, "description");
  return PlayerFile{recordjar::decode::String(jar.front()["account"]),
                    attr::FindName(actor)->GetName("Someone"), std::move(text).str()};
}

}  // namespace players
