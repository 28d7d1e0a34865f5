// Zone loading: reads every zone file of the data directory into Things,
// sorts them into locations and templates, places copies of the templates
// and links locations by exits, zone links and doors.
//
// Every step visits zones, locations and templates in ascending order of
// their references (the map order), so a world loads the same way each time.
// Timed actions of the placed copies start only once the whole world has
// been linked, doors included, so no action can touch a location while the
// loader is still changing it.
//
// Thread safety: Load and Reset run on the initial task before any other
// task uses the world; the zones map is not read concurrently with them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/thing.h"
#include "has/inventory.h"
#include "recordjar/recordjar.h"

namespace zones {

// A Thing with the record it was built from; the record is emptied once the
// Thing has been linked.
struct Tagged {
  std::shared_ptr<attr::Thing> thing;
  recordjar::Record record;
  int ordinal = 0;  // the record's place in its file, the first record 1; 0: no file
  int line = 0;     // the line of the record's first field
};

// What loading weighed one template at, and where its record is.
struct TemplateSize {
  std::uint64_t things = 0;  // that one copy makes: the template and everything inside it
  int ordinal = 0;           // as in Tagged
  int line = 0;
};

// One zone file.
struct Zone {
  std::string file;  // the zone file's name; empty for the void
  std::string ref;
  std::string name = "Unknown";
  std::map<std::string, Tagged> locations;  // the world itself
  std::map<std::string, Tagged> store;      // templates; empty after assembly
  // Every template by reference, weighed before any copy of it is made;
  // kept after assembly.
  std::map<std::string, TemplateSize> sizes;
  // Placed copies whose timed action starts when loading has finished.
  std::vector<std::shared_ptr<has::Thing>> actors;
  // A stored copy of each template a GIVE effect hands out, not placed and
  // not counted: what the effects copy from for the life of the world.
  std::map<std::string, std::shared_ptr<has::Thing>> gifts;
};

// Loads the whole world from DataDir/zones/*.ykd; a world without any
// location gets the void zone. Every problem is logged and skipped.
// REQUIRES: the field registry is filled (attr::RegisterMarshalers); Load
// has not run since the last Reset.
void Load();

// The zones Load kept, by reference.
const std::map<std::string, Zone>& Zones();

// Where loading stands while it reads or links one zone file or one record
// of it: the source that the lines it logs meanwhile are about.
struct Place {
  std::string_view file;  // the zone file's name
  int ordinal = 0;        // the record's place in the file, the first record 1; 0: the whole file
  int line = 0;           // the line of the record's first field; 0 with the whole file
};

// Tells `observer` every place Load turns to, and nullptr whenever it leaves
// one for work on no file in particular; an empty function (the default)
// tells no one. For tools that report the loader's lines against their
// source; the server watches nothing. REQUIRES: Load is not running.
void Observe(std::function<void(const Place*)> observer);

// A loaded location's names: "ZONE:REF" (the form zone links use) and its
// zone's name.
struct PlaceName {
  std::string ref;
  std::string zone;
};
// The names of the loaded location whose inventory is `where`, from an index
// built by Load; nullptr when `where` is no loaded location.
const PlaceName* NameOf(const has::Inventory* where);
// NameOf(where)'s ref; empty when `where` is no loaded location.
std::string PlaceRef(const has::Inventory* where);
// The inventory of the loaded location named "ZONE:REF" (any case); nullptr
// when there is none.
std::shared_ptr<has::Inventory> FindPlace(std::string_view ref);

// Points each GIVE effect of `thing`'s verbs and reactions that zone
// loading did not link (a Thing read back from a player file) at the stored
// copy of the template it names, in the first zone by reference whose GIVE
// effects hand that template out; an effect no zone hands out gives nothing.
// REQUIRES: `thing` is in no location yet.
void LinkGifts(const std::shared_ptr<has::Thing>& thing);

// Frees every loaded location and everything in it and forgets the zones,
// so that Load may run again (tests and fuzzing).
void Reset();

}  // namespace zones
