#include "players/read.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "attr/alias.h"
#include "attr/find.h"
#include "attr/nesting.h"
#include "players/kept.h"
#include "players/path.h"
#include "recordjar/decode.h"
#include "zones/zones.h"

namespace players {
namespace {

// Whether `container` is `item` or lies inside it. The Things of a player
// file form a tree as they are placed (each goes into one inventory only),
// so the walk goes up from `container`; past MaxDepth() levels it stops, as
// such a placement is refused as too deep anyway.
bool within(const std::shared_ptr<has::Thing>& container, const std::shared_ptr<has::Thing>& item) {
  auto t = container;
  for (std::size_t levels = 0; t && levels <= attr::MaxDepth(); ++levels) {
    if (t == item) return true;
    const auto where = attr::FindLocate(t)->Where();
    if (!where || !where->Found()) return false;
    t = where->Parent();
  }
  return false;
}

bool placed(const std::shared_ptr<has::Thing>& thing) {
  const auto where = attr::FindLocate(thing)->Where();
  return where && where->Found();
}

// Makes the character answer to PLAYER, dropping the UID aliases a copy
// would otherwise share with its original.
void answerToPlayer(const std::shared_ptr<attr::Thing>& character) {
  auto alias = attr::FindAlias(character);
  auto aliases = alias->Aliases();
  if (std::find(aliases.begin(), aliases.end(), "PLAYER") != aliases.end()) return;
  std::vector<std::string> words;
  for (auto& a : aliases) {
    if (a.rfind("#UID-", 0) != 0) words.push_back(a);
  }
  words.push_back("PLAYER");
  if (alias->Found()) character->Remove({alias});
  character->Add({attr::NewAlias(words)});
}

}  // namespace

std::optional<std::string> Read(std::string_view account, const logging::Conn& log) {
  if (auto kept = Kept(account)) return kept;
  std::FILE* file = std::fopen(Path(account).c_str(), "rb");
  if (!file) {
    CONNLOG(log, "Error opening account: {}.ykd", account);
    return std::nullopt;
  }
  std::string data;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) data.append(chunk, n);
  if (std::fclose(file) != 0) {
    CONNLOG(log, "Error closing account: {}.ykd", account);
    return std::nullopt;
  }
  return data;
}

std::shared_ptr<attr::Thing> Assemble(const recordjar::Jar& jar, std::string_view account,
                                      const logging::Conn& log) {
  std::map<std::string, std::shared_ptr<attr::Thing>> table;
  std::vector<std::shared_ptr<attr::Thing>> order;
  for (std::size_t i = 1; i < jar.size(); ++i) {
    const auto& record = jar[i];
    auto ref = record.count("REF") ? recordjar::decode::Keyword(record.at("REF")) : std::string();
    auto t = attr::NewThing();
    t->NotUnique();
    t->Unmarshal(static_cast<int>(i), record);
    zones::LinkGifts(t);  // its GIVE effects, as the zone that made it linked them
    table[ref] = t;
    order.push_back(t);
  }
  const auto& character = order.front();
  for (std::size_t i = 1; i < jar.size(); ++i) {
    const auto& container = order[i - 1];
    auto inv = attr::FindInventory(container);
    auto it = jar[i].find("INVENTORY");
    if (!inv->Found() || it == jar[i].end()) continue;
    bool deep = false;
    inv->Lock();
    for (const auto& ref : recordjar::decode::KeywordList(it->second)) {
      auto found = table.find(ref);
      if (found == table.end()) continue;  // a reference without a record is skipped
      const auto& item = found->second;
      // A damaged file must not make a Thing that holds itself, which could
      // never be copied.
      if (item == character || placed(item) || within(container, item)) continue;
      // The rule zone loading places by: records out of order can join
      // chains that were each short enough, so the item's own height counts.
      if (!attr::Fits(item, inv)) {
        deep = true;
        break;
      }
      inv->Add(item);
      inv->Enable(item);
    }
    inv->Unlock();
    if (deep) {
      CONNLOG(log, "[Record {}] Inventory nested deeper than {} levels: {}.ykd", i,
              attr::MaxDepth(), account);
      for (auto& t : order) t->Free();
      return nullptr;
    }
  }
  auto copy = std::static_pointer_cast<attr::Thing>(character->Copy());
  for (auto& t : order) t->Free();
  answerToPlayer(copy);
  return copy;
}

}  // namespace players
