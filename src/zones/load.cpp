#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "attr/find.h"
#include "config/settings.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "zones/internal.h"
#include "zones/zones.h"

namespace zones {
namespace {

namespace decode = recordjar::decode;
namespace fs = std::filesystem;

// The world lives for the whole process: the map is never destroyed, so no
// location is torn down during exit while other modules' statics are gone.
std::map<std::string, Zone>& loaded = *new std::map<std::string, Zone>;

// Who is told where loading stands, and where that is; set and read only on
// the thread that loads.
std::function<void(const Place*)>& observer = *new std::function<void(const Place*)>;
const Place* current = nullptr;

// The files matching `dir`/*.ykd in ascending name order, without those
// that are neither regular files nor links to one; none when the directory
// cannot be read.
std::vector<fs::path> zoneFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    if (!name.ends_with(".ykd")) continue;
    // Opening a FIFO or a device would wait, or read, for ever. A file that
    // cannot be looked at is left to the open, which logs why.
    std::error_code statEc;
    const auto type = it->status(statEc).type();
    if (!statEc && type != fs::file_type::regular && type != fs::file_type::not_found) {
      LOG("Skipping {}: not a regular file", name);
      continue;
    }
    files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return a.filename().string() < b.filename().string();
  });
  return files;
}

std::string errnoText() { return std::error_code(errno, std::generic_category()).message(); }

// Files the Things of `jar` (header already dropped) as locations or
// templates; a record without REF, and a Thing displaced by a duplicate
// reference, takes no part in loading. `lines` holds the first line of each
// record of `jar`, and `skipped` is the number of records before it in the
// file (the header).
void sortRecords(Zone& z, recordjar::Jar& jar, const std::vector<int>& lines, int skipped) {
  for (std::size_t i = 0; i < jar.size(); ++i) {
    auto& record = jar[i];
    const int n = static_cast<int>(i);
    const At place(z.file, n + 1 + skipped, lines[i]);
    const auto ref = record.find("REF");
    if (ref == record.end()) {
      LOG("[Record {}]: Not added to zone, no reference found", n);
      continue;
    }
    auto key = decode::Keyword(ref->second);
    auto thing = attr::NewThing();
    thing->Unmarshal(n, record);
    const bool location = attr::FindExits(thing)->Found();
    if (!location) thing->NotUnique();
    auto& map = location ? z.locations : z.store;
    auto [at, fresh] = map.try_emplace(std::move(key));
    if (!fresh) {
      if (location) {
        LOG("[Record {}] Warning: overwriting duplicate location reference {}", n, at->first);
      } else {
        LOG("[Record {}] Warning: overwriting duplicate reference reference {}", n, at->first);
      }
      at->second.thing->Free();
    }
    at->second = Tagged{std::move(thing), std::move(record), n + 1 + skipped, lines[i]};
  }
}

// Reads, sorts and assembles the zone file at `path`, its copies counted
// into `placed` (assemble). A zone that could not be read, or has nothing but
// a header, comes back without locations.
Zone loadZone(const fs::path& path, std::uint64_t& placed) {
  Zone z;
  z.ref = "ZONE_" + std::to_string(loaded.size());
  z.file = path.filename().string();
  const auto& file = z.file;
  const At place(file);

  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    LOG("Error loading {}: {}", file, errnoText());
    return z;
  }
  std::vector<int> lines;
  auto jar = recordjar::Read(in, "description", lines);
  if (in.rdbuf()->close() == nullptr) {
    LOG("Error closing {}: {}", file, errnoText());
    return z;
  }

  if (jar.empty()) {
    LOG("Ignoring empty zone: {}", file);
    return z;
  }
  const bool hasHeader = jar.front().contains("ZONE");
  if (hasHeader) {
    const auto& header = jar.front();
    z.name = decode::String(header.at("ZONE"));
    if (const auto ref = header.find("REF"); ref != header.end())
      z.ref = decode::Keyword(ref->second);
    jar.erase(jar.begin());
    lines.erase(lines.begin());
    if (jar.empty()) {
      LOG("Ignoring empty zone: {}", file);
      return z;
    }
  }

  LOG("Loading {}: {} ({})", file, z.name, z.ref);
  sortRecords(z, jar, lines, hasHeader ? 1 : 0);
  jar.clear();
  assemble(z, placed);
  LOG("Loaded {}: {} ({})", file, z.name, z.ref);
  return z;
}

// Keeps `z` under its reference, replacing (and freeing) an earlier zone
// with the same reference.
void keep(Zone z) {
  auto [at, fresh] = loaded.try_emplace(z.ref);
  if (!fresh) {
    for (auto& [ref, l] : at->second.locations) l.thing->Free();
  }
  at->second = std::move(z);
}

// The location `ref` of the kept zone `zone`; nullptr when there is none.
const Tagged* findLocation(const std::string& zone, const std::string& ref) {
  const auto z = loaded.find(zone);
  if (z == loaded.end()) return nullptr;
  const auto at = z->second.locations.find(ref);
  return at == z->second.locations.end() ? nullptr : &at->second;
}

void linkZones() {
  LOG("  Linking zones");
  for (const auto& [zref, z] : loaded) {
    for (const auto& [lref, l] : z.locations) {
      const auto& links = field(l.record, "ZONELINKS");
      if (links.empty()) continue;
      const At place(z, l);
      const auto exits = attr::FindExits(l.thing);
      for (const auto& [d, link] : decode::PairList(links)) {
        if (link.empty()) continue;
        const auto dir = exits->NormalizeDirection(d);
        if (!dir) {
          LOG("Cannot zonelink from zone: {} ref: {}, invalid direction: {}", zref, lref, d);
          continue;
        }
        for (const auto& [toZone, toRef] : decode::PairList(link)) {
          if (toRef.empty()) continue;
          const auto* to = findLocation(toZone, toRef);
          if (to == nullptr) {
            LOG("Cannot zonelink {} {} ({}), destination not found: {}:{} ", zref, lref, d, toZone,
                toRef);
            continue;
          }
          exits->Link(*dir, attr::FindInventory(to->thing));
        }
      }
    }
  }
}

void detag() {
  LOG("  Detagging locations");
  for (auto& [zref, z] : loaded) {
    for (auto& [lref, l] : z.locations) l.record.clear();
  }
}

void checkOtherSides() {
  LOG("  Checking other side");
  for (const auto& [zref, z] : loaded) {
    for (const auto& [lref, l] : z.locations) {
      const At place(z, l);
      const auto inv = attr::FindInventory(l.thing);
      Locked lock(inv);
      for (const auto& inside : {inv->Contents(), inv->Narratives()}) {
        for (const auto& t : inside) {
          if (const auto door = attr::FindDoor(t); door->Found()) door->OtherSide();
        }
      }
    }
  }
}

// Starts the timed action of every placed copy, under the lock of the
// location the copy stands in.
void startActions() {
  for (auto& [zref, z] : loaded) {
    for (const auto& actor : z.actors) {
      const auto where = attr::FindLocate(actor)->Where();
      if (!where) continue;
      Locked lock(where->Outermost());
      attr::FindAction(actor)->DoAction();
    }
    z.actors.clear();
  }
}

}  // namespace

At::At(std::string_view file, int ordinal, int line) {
  if (observer) enter({file, ordinal, line});
}

At::At(const Zone& zone, const Tagged& tagged) {
  if (observer && tagged.ordinal != 0) enter({zone.file, tagged.ordinal, tagged.line});
}

void At::enter(const Place& place) {
  here = place;
  before = current;
  current = &here;
  entered = true;
  observer(current);
}

At::~At() {
  if (!entered) return;
  current = before;
  observer(current);
}

void Observe(std::function<void(const Place*)> watcher) { observer = std::move(watcher); }

const std::string& field(const recordjar::Record& record, const std::string& name) {
  static const std::string none;
  const auto at = record.find(name);
  return at == record.end() ? none : at->second;
}

void Load() {
  LOG("Loading zones");
  const auto dir = fs::path(config::Server.DataDir) / "zones";
  LOG("Searching for zones matching: {}", (dir / "*.ykd").string());
  std::uint64_t placed = 0;
  for (const auto& path : zoneFiles(dir)) {
    if (auto z = loadZone(path, placed); !z.locations.empty()) keep(std::move(z));
  }
  if (loaded.empty()) loaded.emplace("VOID", voidZone());
  linkZones();
  detag();
  checkOtherSides();
  IndexPlaces();
  LOG("Finished loading {} zones.", loaded.size());
  startActions();
}

const std::map<std::string, Zone>& Zones() { return loaded; }

void LinkGifts(const std::shared_ptr<has::Thing>& thing) {
  ForEachGift(thing, [](has::Effect& e) {
    if (!e.proto.expired()) return;
    for (const auto& [zref, z] : loaded) {
      if (const auto gift = z.gifts.find(e.arg); gift != z.gifts.end()) {
        e.proto = gift->second;
        return;
      }
    }
  });
}

void Reset() {
  for (auto& [zref, z] : loaded) {
    for (auto& [lref, l] : z.locations) l.thing->Free();
    for (auto& [ref, gift] : z.gifts) gift->Free();
  }
  loaded.clear();
  IndexPlaces();
}

}  // namespace zones
