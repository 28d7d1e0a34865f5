// SAVE: writes the actor's player file: the account record, the character
// and every collectable Thing it carries, depth first. The file is written
// to a temporary name, flushed to disk and renamed over the old one, so a
// failed save leaves the previous file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "attr/find.h"
#include "attr/thing.h"
#include "cmd/handler.h"
#include "cmd/hooks.h"
#include "cmd/internal/text.h"
#include "config/settings.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "zones/zones.h"

namespace cmd {
namespace {

constexpr std::string_view oops = "Oops! There was an error saving. Please notify admin.";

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

std::string errorText(int err) { return std::strerror(err); }

// Flushes the directory holding a renamed file, so the rename survives a crash.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void save::process(state& s) {
  auto player = attr::FindPlayer(s.actor);
  if (!player->Found()) {
    s.msg.Actor->SendBad("You are beyond saving.");
    return;
  }
  recordjar::Jar jar;
  jar.push_back(player->GetAccount().Marshal());
  // Where the character stands and a colour setting that is not the default
  // go with the account; a file without them reads as a start and colours.
  if (const auto place = zones::PlaceRef(s.where.get()); config::Login.Resume && !place.empty()) {
    jar.front()["location"] = recordjar::encode::String(place);
  }
  if (!player->Colour()) jar.front()["colour"] = "OFF";
  collect(jar, s.actor);
  fixInventory(jar);
  std::ostringstream text;
  jar.Write(text, "description");

  const auto hash = recordjar::decode::String(jar.front()["account"]);
  const auto dir = (std::filesystem::path(config::Server.DataDir) / "players").string();
  const auto tmp = dir + "/" + hash + ".tmp";
  const auto file = dir + "/" + hash + ".ykd";

  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    LOG("Error saving player: {}, {}", tmp, errorText(errno));
    s.msg.Actor->SendBad(oops);
    internal::reportSave(false);
    return;
  }
  if (config::Server.SetPermissions && ::fchmod(fd, 0660) != 0) {
    const int err = errno;
    ::close(fd);
    s.msg.Actor->SendBad(oops);
    internal::reportSave(false);
    LOG("Error changing save file permissions: {}, {}", tmp, errorText(err));
    return;
  }
  // Every write, the flush to disk and the close are checked: an incomplete
  // temporary file must never replace the player file.
  bool written = internal::WriteAll(fd, text.str()) && ::fsync(fd) == 0;
  int err = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    err = errno;
  }
  if (!written) {
    LOG("Error writing save file: {}, {}", tmp, errorText(err));
    s.msg.Actor->SendBad(oops);
    internal::reportSave(false);
    return;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    err = errno;
    s.msg.Actor->SendBad(oops);
    internal::reportSave(false);
    LOG("Error renaming save file: {}, {}, {}", tmp, file, errorText(err));
    return;
  }
  syncDirectory(dir);
  LOG("Player saved: {}.ykd", hash);
  s.msg.Actor->SendGood("You have been saved.");
  internal::reportSave(true);
  s.ok = true;
}

}  // namespace cmd
